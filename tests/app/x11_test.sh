#!/usr/bin/env bash
# The window program on a virtual X display (Xvfb): its title bar shows the window's caption alone,
# and SIGTERM, SIGINT and SIGHUP each end it in order, with the exit status 128 + the signal's
# number. Usage: x11_test.sh PROGRAM
set -euo pipefail
program=$1
if [[ "${2:-}" != "--on-display" ]]; then
  exec xvfb-run -a -s "-screen 0 1024x640x24" "$0" "$program" --on-display
fi

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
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
  window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name 'KESTO\.KST' | head -n1)
  title=$(xdotool getwindowname "$window")
  if [[ "$title" != "$caption" ]]; then
    echo "SIG$signal: the title bar reads '$title', not '$caption'"
    failed=1
  fi
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  expected=$((128 + $(kill -l "$signal")))
  if [[ "$status" != "$expected" ]]; then
    echo "SIG$signal: exit status $status, not $expected"
    failed=1
  fi
done
exit "$failed"
