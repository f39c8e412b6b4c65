#!/usr/bin/env bash
# Sets up, builds and starts the program. Without a settings file yet, it
# writes one whose display 1 is a virtual panel on loopback and, for the
# scrolling messages that always go by serial, on a pty pair as port 1; it
# starts that panel, in a window of its own, beside the program whenever the
# settings file is still that one.
#   run.sh            the program
#   run.sh --server   the sign server pavrixd in its place, on 127.0.0.1:8765
set -euo pipefail
cd "$(dirname "$0")/.."
server=no
case "${1-}" in
    "") ;;
    --server) server=yes ;;
    *)
        echo "Usage: scripts/run.sh [--server]" >&2
        exit 2
        ;;
esac
bash scripts/setup.sh
bash scripts/build.sh build

settings=build/bin/pavrix.ini
marker="; virtual panel:"
serial_marker="; virtual panel serial:"
program_end="$PWD/build/pty-program"
if [ ! -e "$settings" ]; then
    # A free port below 32768: the program keeps a panel's port in 16 bits.
    port=$(python3 - <<'PY'
import random, socket
for port in random.sample(range(20000, 32768), 12768):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
        print(port)
        break
PY
)
    printf '%s\r\n' \
        "; Written by scripts/run.sh: display 1 (2 rows, 80 columns, tri-colour) is the" \
        "; virtual panel pavrix-panel, which scripts/run.sh starts while this line stays." \
        "$marker 127.0.0.1:$port" \
        "$serial_marker $program_end" \
        "[Dimension Config]" \
        "ID001=2x080,Tri,127.0.0.1:$port" \
        "[Communication]" \
        "SendMode=TCPIP" \
        "Baudrate=9600" \
        "ComPort=1" \
        "Delay Period=300" \
        "[Language]" \
        "Language=1" \
        "[Serial Devices]" \
        "COM1=$program_end" >"$settings"
    echo "Wrote $settings: display 1 is the virtual panel on 127.0.0.1:$port" \
        "and, by serial, on $program_end."
fi

# A checkout copied or moved with its build folder: the pty pair of the
# settings file moves with it.
old_end=$(sed -n "s/^$serial_marker \(.*\)$/\1/p" "$settings" | head -n 1 | tr -d '\r')
if [ -n "$old_end" ] && [ "$old_end" != "$program_end" ] && [ "${old_end##*/}" = pty-program ]; then
    sed -i "s|$old_end|$program_end|g" "$settings"
    echo "The settings file named the pty pair of another checkout ($old_end): now $program_end."
fi

panel_address=$(sed -n "s/^$marker \([0-9.]*:[0-9]*\).*/\1/p" "$settings" | head -n 1)
serial_end=$(sed -n "s/^$serial_marker \(.*\)$/\1/p" "$settings" | head -n 1 | tr -d '\r')
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
if [ -n "$panel_address" ]; then
    panel_args=(--tcp "$panel_address")
    if [ -n "$serial_end" ]; then
        # The program opens one end of the pair as port 1, the panel the other.
        panel_end="${serial_end%-program}-panel"
        socat "pty,raw,echo=0,link=$serial_end" "pty,raw,echo=0,link=$panel_end" &
        pids+=($!)
        for _ in $(seq 50); do
            [ -e "$serial_end" ] && [ -e "$panel_end" ] && break
            sleep 0.1
        done
        panel_args+=(--serial "$panel_end" --baud 9600)
    fi
    # Its window shows the page it was last told to run, or else the last one
    # written, and scrolls the rows it was sent.
    # The log keeps what earlier runs received; a line marks each start.
    echo "=== pavrix-panel started $(date '+%Y-%m-%d %H:%M:%S') ${panel_args[*]}" \
        >>build/virtual-panel.log
    # A server may run where no screen is: the panel then plays without a window.
    window=(--window --size 2x80)
    if [ "$server" = yes ] && [ -z "${DISPLAY-}" ] && [ -z "${WAYLAND_DISPLAY-}" ]; then
        window=()
    fi
    build/bin/pavrix-panel "${panel_args[@]}" --id 1 "${window[@]}" \
        >>build/virtual-panel.log 2>&1 &
    pids+=($!)
    echo "Virtual panel on $panel_address${serial_end:+ and $serial_end} (display" \
        "1)${window[*]:+ in its own window}; what it receives: build/virtual-panel.log"
fi

if [ "$server" = yes ]; then
    # Its job store beside the build; the transfer log beside the settings.
    echo "pavrixd on http://127.0.0.1:8765, its jobs in build/pavrixd-state;" \
        "Ctrl-C stops it and the panel."
    build/bin/pavrixd --settings "$settings" --state build/pavrixd-state
else
    build/bin/pavrix
fi
