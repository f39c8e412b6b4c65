#!/usr/bin/env bash
# Sets up, builds and starts the program. Without a settings file yet, it
# writes one whose display 1 is a virtual panel on loopback, and starts that
# panel, in a window of its own, beside the program whenever the settings file
# is still that one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build

settings=build/bin/pavrix.ini
marker="; virtual panel:"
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
        "[Dimension Config]" \
        "ID001=2x080,Tri,127.0.0.1:$port" \
        "[Communication]" \
        "SendMode=TCPIP" \
        "Baudrate=9600" \
        "ComPort=1" \
        "Delay Period=300" \
        "[Language]" \
        "Language=1" >"$settings"
    echo "Wrote $settings: display 1 is the virtual panel on 127.0.0.1:$port."
fi

panel_address=$(sed -n "s/^$marker \([0-9.]*:[0-9]*\).*/\1/p" "$settings" | head -n 1)
if [ -n "$panel_address" ]; then
    # Its window shows the page it was last told to run, or else the last one written.
    build/bin/pavrix-panel --tcp "$panel_address" --id 1 --window --size 2x80 \
        >build/virtual-panel.log 2>&1 &
    panel_pid=$!
    trap 'kill "$panel_pid" 2>/dev/null || true' EXIT
    echo "Virtual panel on $panel_address (display 1) in its own window;" \
        "what it receives: build/virtual-panel.log"
fi

build/bin/pavrix
