#!/usr/bin/env bash
# Draws the program's windows into PNG files under a virtual X server, so that
# they can be made again whenever the windows change:
#   scripts/screenshots.sh [FOLDER] [--german]
# FOLDER defaults to docs/screenshots. The windows show example pages on the
# sizes 2 x 80, 12 x 240 and 12 x 3000, normal and maximised. The status board
# polls virtual panels on loopback: two that answer and one that stays silent
# (the tool itself holds a port that refuses, for a fourth display).
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-docs/screenshots}
shift || true
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
scripts/build.sh build >/dev/null

work=$(mktemp -d)
panel_pids=()
cleanup() {
    for pid in "${panel_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Starts a panel with the arguments and prints the port of each of its
# listeners once it has said that it listens.
start_panel() {
    local name=$1 count=$2 line
    shift 2
    mkfifo "$work/$name"
    build/bin/pavrix-panel "$@" >"$work/$name" &
    panel_pids+=($!)
    exec {out}<"$work/$name"
    for ((i = 0; i < count; i++)); do
        if ! read -r -t 20 -u "$out" line || [[ $line != "listening on 127.0.0.1:"* ]]; then
            echo "screenshots.sh: pavrix-panel $* did not start" >&2
            return 1
        fi
        line=${line#listening on 127.0.0.1:}
        ports+=("${line%% *}")
    done
    # Its further lines (one per frame) go nowhere rather than fill the pipe.
    cat <&"$out" >/dev/null &
    exec {out}<&-
}

ports=()
start_panel answering 2 --tcp 0 --id 1 --tcp 0 --id 2
start_panel silent 1 --tcp 0 --id 3 --silent
panels=$(IFS=,; echo "${ports[*]}")

# The X server's own fonts and a fixed screen, so that every run draws alike.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
    build/bin/pavrix-screenshots "$folder" --panels "$panels" "$@"
