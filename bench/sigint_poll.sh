#!/usr/bin/env bash
# SIGINT at random moments of `pavrix-send poll` against an answering virtual
# panel on loopback: a run that printed the success must exit 0, any other
# 130. Prints the tally; exits 1 on any run that breaks the rule.
# Usage: bench/sigint_poll.sh [build dir] [runs]
set -u
bin=${1:-build}/bin
runs=${2:-200}
work=$(mktemp -d)
trap 'kill "$panel" 2>/dev/null; wait "$panel" 2>/dev/null; rm -rf "$work"' EXIT
port=$((20000 + RANDOM % 10000))
"$bin/pavrix-panel" --tcp "127.0.0.1:$port" --id 1 >"$work/panel.log" 2>&1 &
panel=$!
printf '[Dimension Config]\r\nID001=2x080,Tri,127.0.0.1:%s\r\n[Communication]\r\nSendMode=TCPIP\r\n' \
    "$port" >"$work/pavrix.ini"
# The panel is up once a poll goes through.
for _ in $(seq 50); do
    "$bin/pavrix-send" --settings "$work/pavrix.ini" poll --id 1 >/dev/null 2>&1 && break
    sleep 0.1
done
success=0 cancelled=0 wrong=0
for run in $(seq "$runs"); do
    "$bin/pavrix-send" --settings "$work/pavrix.ini" poll --id 1 >"$work/out" 2>&1 &
    sender=$!
    # A random moment from the start to past the end (the answer comes within
    # a few ms, then the 0.3 s pause before close): every other run in the
    # first 40 ms, where start-up, the connection and the answer lie.
    if [ $((run % 2)) -eq 0 ]; then ms=$((RANDOM % 40)); else ms=$((RANDOM % 450)); fi
    sleep "0.$(printf '%03d' "$ms")"
    kill -INT "$sender" 2>/dev/null
    wait "$sender"
    status=$?
    if grep -q "Command is sent successfully!" "$work/out"; then
        if [ "$status" -eq 0 ]; then success=$((success + 1)); else
            wrong=$((wrong + 1)); echo "run $run: success printed, exit $status"; cat "$work/out"; fi
    elif [ "$status" -eq 130 ]; then
        cancelled=$((cancelled + 1))
    else
        wrong=$((wrong + 1)); echo "run $run: no success, exit $status"; cat "$work/out"
    fi
done
echo "runs $runs: success+0 $success, 130 $cancelled, wrong $wrong"
[ "$wrong" -eq 0 ]
