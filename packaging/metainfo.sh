#!/usr/bin/env bash
# Writes the AppStream metainfo with its release: VERSION on the day of
# SOURCE_DATE_EPOCH (the last commit's).
#   metainfo.sh IN OUT VERSION
set -euo pipefail
day=$(date -u -d "@${SOURCE_DATE_EPOCH:?}" +%F)
sed -e "s/@VERSION@/$3/" -e "s/@DATE@/$day/" "$1" >"$2"
