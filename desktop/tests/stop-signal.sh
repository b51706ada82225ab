#!/bin/bash
# A headless run without --data-dir plays in a temporary data folder; stopped
# by SIGTERM or SIGINT it must remove that folder as a normal exit does, and
# exit with 128 + the signal. Usage: stop-signal.sh FROSTCUP SCRIPT
set -u
set -m  # background jobs keep SIGINT (a plain script starts them ignoring it)
frostcup=$1
script=$2
failed=0
for sig in TERM INT; do
    tmp=$(mktemp -d)
    TMPDIR=$tmp "$frostcup" --headless --script "$script" --size 64x96 >"$tmp.log" 2>&1 &
    pid=$!
    # Wait until the game is playing (its data folder holds the store).
    for _ in $(seq 200); do
        compgen -G "$tmp/frostcup-*/UserDefault.sqlite" >/dev/null && break
        sleep 0.05
    done
    sleep 0.3
    kill -s "$sig" "$pid"
    wait "$pid"
    status=$?
    want=$((128 + $(kill -l "$sig")))
    left=$(find "$tmp" -mindepth 1 | head -5)
    if [ "$status" -ne "$want" ] || [ -n "$left" ]; then
        echo "SIG$sig: exit status $status (want $want), left behind: ${left:-nothing}"
        cat "$tmp.log"
        failed=1
    else
        echo "SIG$sig: exit status $status, temporary data folder removed"
    fi
    rm -rf "$tmp" "$tmp.log"
done
exit $failed
