#!/usr/bin/env bash
# Renders the window after a demo run and saves it as docs/screenshot.png.
#
# Builds the window program, creates the demo databases in demo/ (files that are already there are
# kept), then starts norva2kesto on a virtual display (Xvfb, with the openbox window manager for
# the frame and caption) with settings that point at the demo databases: an INI file in a settings
# folder of its own, given through XDG_CONFIG_HOME. Like an operator it presses the button, waits
# for "pronto", closes it, captures the window and closes the window.
set -euo pipefail
cd "$(dirname "$0")/.."

# On the virtual display: the session itself.
if [[ "${1:-}" == "--on-display" ]]; then
  openbox &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true' EXIT
  build/src/norva2kesto &
  app=$!
  # The caption names the target database.
  window=$(timeout 60 xdotool search --sync --name 'kesto\.kst' | head -n1)
  xdotool windowactivate --sync "$window"
  xdotool mousemove --window "$window" 365 228 click 1  # BitBtn1 at 328,216, 75 x 25
  box=$(timeout 600 xdotool search --sync --name '^Information' | head -n1)
  xdotool windowactivate --sync "$box" key Return
  while xdotool search --name '^Information' >/dev/null; do sleep 0.2; done
  sleep 1  # the grids reopen the datasets and repaint
  import -frame -window "$window" docs/screenshot.png
  xdotool windowactivate --sync "$window" key alt+F4
  wait "$app"
  exit
fi

scripts/install-deps.sh
scripts/build.sh
build/src/norva2kesto-demo-data --source demo/norva.fdb --target demo/kesto.kst --keep-existing

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
mkdir -p "$settings/norva2kesto" docs
(
  umask 077
  cat >"$settings/norva2kesto/norva2kesto.ini" <<INI
[Source]
Database=$PWD/demo/norva.fdb
[Target]
Database=$PWD/demo/kesto.kst
[Connection]
User=SYSDBA
INI
)
XDG_CONFIG_HOME="$settings" xvfb-run -a -s "-screen 0 1024x640x24" "$0" --on-display
echo "saved docs/screenshot.png"
