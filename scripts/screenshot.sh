#!/usr/bin/env bash
# Renders the window during and after a run on demo data, the findings box and the Databases
# dialog, and saves the pictures in docs/: screenshot-running.png (the status line with the phase,
# the rows done of the total, the rate and the time left), screenshot.png (after "pronto", the
# status line with the run's summary), screenshot-findings.png (the box that lists the rows a check
# found that cannot be converted) and screenshot-databases.png (the dialog opened with Ctrl+D, the
# target's connection tested).
#
# Builds the window program (into build/, or into the build folder BUILD_DIR names), creates demo
# databases of 60,000 products in a folder of its own (the operator's demo/ is left alone), then
# starts norva2kesto on a virtual display (Xvfb, with the openbox window manager for the frame and
# caption) with settings that point at them: an INI file in a settings folder of its own, given
# through XDG_CONFIG_HOME (and the findings reports in a data folder of its own, XDG_DATA_HOME).
# Like an operator it presses the button, captures the window while the products are being
# converted, waits for "pronto", closes it, captures the window again and closes the window. Then
# it narrows the target's supplier names to 28 characters, so that the longer ones cannot be
# converted, starts the window again, presses the button, captures the findings box, cancels it
# and closes the window.
set -euo pipefail
cd "$(dirname "$0")/.."
self=$PWD/scripts/$(basename "$0")
build=${BUILD_DIR:-build}

# A signature of the lower grid's rows: of a band across the window's bottom, above the frame's
# edge and the grid's scroll bar and below its header.
grid_rows() {
  convert "$1" -gravity South -crop 800x120+0+20 +repage -format '%#' info:
}

# On the virtual display: the sessions themselves.
if [[ "${1:-}" == --databases-on-display ]]; then
  openbox &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true' EXIT
  until xdotool get_num_desktops >/dev/null 2>&1; do sleep 0.1; done
  "$build/src/norva2kesto" &
  app=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'kesto\.kst' | head -n1)
  xdotool windowactivate --sync "$window" key ctrl+d
  dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^Databases' | head -n1)
  # Tab to the target's "Test connection": source path, Browse, Test, target path, Browse, Test.
  xdotool windowactivate --sync "$dialog" key Tab Tab Tab Tab Tab space
  sleep 3  # tested and drawn
  import -frame -window "$dialog" docs/screenshot-databases.png
  xdotool windowactivate --sync "$dialog" key Escape
  xdotool windowactivate --sync "$window" key alt+F4
  wait "$app"
  exit
fi

if [[ "${1:-}" == --on-display || "${1:-}" == --findings-on-display ]]; then
  openbox &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true' EXIT
  # The window manager is ready when it answers for the desktops: windows get their frames then.
  until xdotool get_num_desktops >/dev/null 2>&1; do sleep 0.1; done
  "$build/src/norva2kesto" &
  app=$!
  # The caption names the target database.
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'kesto\.kst' | head -n1)
  xdotool windowactivate --sync "$window"
  xdotool mousemove --window "$window" 365 228 click 1  # BitBtn1 at 328,216, 75 x 25
  if [[ "$1" == --findings-on-display ]]; then
    box=$(timeout 600 xdotool search --sync --onlyvisible --name '^Rows that cannot' | head -n1)
    sleep 1  # drawn
    import -frame -window "$box" docs/screenshot-findings.png
    xdotool windowactivate --sync "$box" key Escape
    while xdotool search --onlyvisible --name '^Rows that cannot' >/dev/null 2>&1; do sleep 0.2; done
    xdotool windowactivate --sync "$window" key alt+F4
    wait "$app"
    exit
  fi
  # The window while the products are converted, the status line counting them. Before that the
  # run connects, checks every row and empties the table, and the lower grid shows no rows; in the
  # product loop it shows the newest rows, different in each frame. Frames are taken until three
  # in a row have rows different from the frame before; the picture is the second of them, taken
  # while the rows flowed before and after it. The first stretch of changing rows is the products':
  # should it end sooner, another phase's would follow, so the script stops.
  frames=$(mktemp -d)
  trap 'kill "$wm" 2>/dev/null || true; rm -rf "$frames"' EXIT
  too_short() {
    echo "no three frames caught the products being converted: more products take longer" >&2
    exit 1
  }
  changes=0
  previous=""
  n=0
  until ((changes == 3)); do
    xdotool search --onlyvisible --name '^Information' >/dev/null 2>&1 && too_short
    n=$((n + 1))
    import -frame -window "$window" "$frames/$n.png"
    rows=$(grid_rows "$frames/$n.png")
    if [[ -n "$previous" && "$rows" != "$previous" ]]; then
      changes=$((changes + 1))
    elif ((changes > 0)); then
      too_short
    fi
    previous=$rows
  done
  cp "$frames/$((n - 1)).png" docs/screenshot-running.png
  box=$(timeout 600 xdotool search --sync --onlyvisible --name '^Information' | head -n1)
  xdotool windowactivate --sync "$box" key Return
  while xdotool search --onlyvisible --name '^Information' >/dev/null 2>&1; do sleep 0.2; done
  sleep 1  # the grids reopen the datasets and repaint
  import -frame -window "$window" docs/screenshot.png
  xdotool windowactivate --sync "$window" key alt+F4
  wait "$app"
  exit
fi

scripts/install-deps.sh
if [[ -n "${BUILD_DIR:-}" ]]; then
  cmake --build "$build" --target norva2kesto norva2kesto-demo-data
else
  scripts/build.sh
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/src/norva2kesto-demo-data" --source "$work/norva.fdb" --target "$work/kesto.kst" \
  --products 60000 --customers 20000 --suppliers 2000
mkdir -p "$work/settings/norva2kesto" docs
(
  umask 077
  cat >"$work/settings/norva2kesto/norva2kesto.ini" <<INI
[Source]
Database=$work/norva.fdb
[Target]
Database=$work/kesto.kst
[Connection]
User=SYSDBA
INI
)
export XDG_CONFIG_HOME="$work/settings" XDG_DATA_HOME="$work/data" BUILD_DIR="$build"
scripts/on-virtual-display.sh "$self" --on-display
# Supplier names longer than 28 characters no longer fit.
printf 'alter table ACADFORN drop NOME;\nalter table ACADFORN add NOME varchar(28);\ncommit;\n' |
  isql-fb -q -user SYSDBA "$work/kesto.kst"
scripts/on-virtual-display.sh "$self" --findings-on-display
scripts/on-virtual-display.sh "$self" --databases-on-display
echo "saved docs/screenshot-running.png, docs/screenshot.png, docs/screenshot-findings.png and" \
  "docs/screenshot-databases.png"
