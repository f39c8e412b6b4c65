#!/usr/bin/env bash
# Runs a command with SOURCE_DATE_EPOCH from the file that changelog.sh wrote.
#   with_epoch.sh EPOCH_FILE COMMAND [ARGUMENT]...
set -euo pipefail
SOURCE_DATE_EPOCH=$(<"$1")
export SOURCE_DATE_EPOCH
shift
exec "$@"
