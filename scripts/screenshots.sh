#!/usr/bin/env bash
# Draws the program's windows into PNG files under a virtual X server, so that
# they can be made again whenever the windows change:
#   scripts/screenshots.sh [FOLDER] [--german]
# FOLDER defaults to docs/screenshots. The windows show example pages on the
# sizes 2 x 80, 12 x 240 and 12 x 3000, normal and maximised.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-docs/screenshots}
shift || true
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
scripts/build.sh build >/dev/null
# The X server's own fonts and a fixed screen, so that every run draws alike.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
    build/bin/pavrix-screenshots "$folder" "$@"
