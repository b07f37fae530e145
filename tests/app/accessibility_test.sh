#!/usr/bin/env bash
# Runs accessibility_test on a virtual X display with a session bus and an AT-SPI bus of its own,
# Qt's bridge to it always on. Usage: accessibility_test.sh PROGRAM
set -euo pipefail
program=$1
if [[ "${2:-}" == "--on-bus" ]]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  trap 'kill "$launcher" 2>/dev/null || true' EXIT
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program"
  exit
fi
exec "$(dirname "$0")/../../scripts/on-virtual-display.sh" dbus-run-session -- "$0" "$program" --on-bus
