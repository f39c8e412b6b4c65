#!/usr/bin/env bash
# Reads the program's windows over a real accessibility bus, as a screen
# reader does, on a virtual X display of its own:
#   scripts/check-accessibility.sh [BUILD_DIR [DISPLAY_NUMBER]]
# Needs xvfb, at-spi2-core and python3-pyatspi.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
display=:${2:-65}
program="$PWD/$build/bin/pavrix"
[ -x "$program" ] || { echo "no program at $program: build first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pavrix-access.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# A settings file offering one dimension, where the program looks when none
# lies beside it.
mkdir -p "$work/config/pavrix"
printf '[Dimension Config]\r\nID001=2x080,Mono\r\n' >"$work/config/pavrix/pavrix.ini"

export DISPLAY=$display XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
dbus-run-session -- bash -c '
    set -euo pipefail
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$1/bus.log" 2>&1 &
    bus=$!
    sleep 1
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" >"$1/program.log" 2>&1 &
    app=$!
    status=0
    /usr/bin/python3 "$3" || status=$?
    kill "$app" "$bus" 2>/dev/null || true
    exit $status
' check "$work" "$program" "$PWD/scripts/read_accessible_tree.py"
