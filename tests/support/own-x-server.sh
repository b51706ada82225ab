#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display number
# itself and tells it back (-displayfd), so runs started at the same moment
# (other test jobs, benchmarks) never share or fight over one, which
# `xvfb-run -a` can when two of them pick the same free number. -noreset:
# an X server resets when its last client leaves, and a window opened in
# that moment (the next test, after the last one closed its window) finds
# no server to connect to.
# Usage: own-x-server.sh COMMAND [ARGS...]   (exit 77: Xvfb is not installed)
set -euo pipefail
command -v Xvfb >/dev/null || { echo "own-x-server: Xvfb is not installed (scripts/install-deps --test)"; exit 77; }
work=$(mktemp -d)
xvfb=
cleanup() {
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -s $work/display ]]; then
  echo "own-x-server: Xvfb did not start:"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=":$(head -1 "$work/display")"
"$@"
