#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb, 1024 x 640, 24-bit colour) and ends the
# display after it; the command's exit status is the script's. Usage: on-virtual-display.sh COMMAND
# [ARGUMENT...]
#
# Xvfb takes a free display number itself and writes it to a file when it accepts clients
# (-displayfd), so displays started at the same moment never pick the same number. Qt programs
# started by the command draw on that display (QT_QPA_PLATFORM=xcb), whatever platform the caller
# had chosen. A display that has not started within a minute ends the script with status 1 and
# the server's own words.
set -euo pipefail
if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi

work=$(mktemp -d)
xvfb=""
end_display() {
  if [[ -n "$xvfb" ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap end_display EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

: >"$work/display"  # there before the first read
Xvfb -displayfd 3 -screen 0 1024x640x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
# The number is written with its newline once the display is ready: read succeeds only then.
ready=false
for ((tenths = 0; tenths < 600; tenths++)); do
  if read -r number <"$work/display"; then ready=true; break; fi
  if ! kill -0 "$xvfb" 2>/dev/null; then break; fi
  sleep 0.1
done
if [[ "$ready" != true ]] || ! kill -0 "$xvfb" 2>/dev/null; then
  echo "the virtual display (Xvfb) did not start within a minute; it said:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

status=0
env -u WAYLAND_DISPLAY DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
