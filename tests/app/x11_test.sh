#!/usr/bin/env bash
# The window program on a virtual X display (Xvfb): its title bar shows the window's caption alone,
# and SIGTERM, SIGINT and SIGHUP each end it in order, with the exit status 128 + the signal's
# number. Each wait is bounded: a window that does not show, or a program that does not end, fails
# the test within a minute with the reason. Usage: x11_test.sh PROGRAM
set -euo pipefail
program=$1
if [[ "${2:-}" != "--on-display" ]]; then
  exec "$(dirname "$0")/../../scripts/on-virtual-display.sh" "$0" "$program" --on-display
fi

settings=$(mktemp -d)
pid=""
cleanup() {
  if [[ -n "$pid" ]]; then kill -s KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$settings"
}
trap cleanup EXIT
mkdir -p "$settings/norva2kesto"
cat >"$settings/norva2kesto/norva2kesto.ini" <<INI
[Source]
Database=/nonexistent/zelmoria.fdb
[Target]
Database=/nonexistent/KESTO.KST
[Connection]
User=SYSDBA
INI
caption="/nonexistent/KESTO.KST  +   /nonexistent/zelmoria.fdb    "

set -m  # the program's own process group: a background job that keeps SIGINT
failed=0
for signal in TERM INT HUP; do
  XDG_CONFIG_HOME="$settings" "$program" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name 'KESTO\.KST' |
    head -n1) || true
  if [[ -z "$window" ]]; then
    echo "SIG$signal: no window of the program showed on display $DISPLAY within 30 seconds"
    exit 1
  fi
  title=$(xdotool getwindowname "$window")
  if [[ "$title" != "$caption" ]]; then
    echo "SIG$signal: the title bar reads '$title', not '$caption'"
    failed=1
  fi
  kill -s "$signal" "$pid"
  # The program's end, for at most 20 seconds.
  for ((tenths = 0; tenths < 200; tenths++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "SIG$signal: the program still runs 20 seconds after the signal"
    exit 1
  fi
  status=0
  wait "$pid" || status=$?
  pid=""
  expected=$((128 + $(kill -l "$signal")))
  if [[ "$status" != "$expected" ]]; then
    echo "SIG$signal: exit status $status, not $expected"
    failed=1
  fi
done
exit "$failed"
