#!/usr/bin/env bash
# The latency benchmark: the converter writing its target through a Firebird server on loopback,
# directly and through latency-relay with a round trip of 0.5 ms and of 2 ms, each time with rows
# packed (the converter's way through a network) and row at a time (NORVA2KESTO_ROW_AT_A_TIME=1, a
# switch that exists for this measurement), against the embedded engine on the same data. The
# source is read with the embedded engine throughout; only the target's traffic crosses the relay.
#
#   bench/latency.sh
#
# Environment: RUNS (default 3), RTTS_MS (round trips through the relay, default "0.5 2"; the plain
# loopback is always measured), PRODUCTS (default 100000; customers with addresses PRODUCTS / 2,
# suppliers PRODUCTS / 20, 5,600 cities, as bench/run.sh --full), BUILD_DIR (default build).
#
# It starts the loopback server with scripts/firebird-server.sh (root, or sudo without a password;
# nothing else may listen on port 3050) and stops it at the end. It measures, it does not test:
# PASS/FAIL is printed per target, and the exit status is 0 unless a run failed or two runs wrote
# a different number of rows.
set -euo pipefail
# The converter's summary is read below in English, whatever the caller's language; its numbers
# are grouped for a person ("28,600"), so the grouping is taken out before they are added.
export LC_ALL=C.UTF-8
unset LANGUAGE
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

runs=${RUNS:-3}
read -r -a rtts <<<"${RTTS_MS:-0.5 2}"
products=${PRODUCTS:-100000}
build=${BUILD_DIR:-build}
data="$build/bench-data/p${products}-c$((products / 2))-s$((products / 20))"
work="$build/bench-data/latency-work"
state="$build/bench-data/latency-server"
server_script=scripts/firebird-server.sh
first_relay_port=3061

# Targets at the largest round trip and on the plain loopback.
readonly min_packing_gain=5
readonly max_server_ratio=2

as_root() { if ((EUID == 0)); then "$@"; else sudo -n -- "$@"; fi; }

echo "building..." >&2
[[ -f "$build/build.ninja" ]] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target norva2kesto-cli norva2kesto-demo-data latency-relay >/dev/null

"$build/src/norva2kesto-demo-data" --source "$data/norva.fdb" --target "$data/kesto.kst" \
  --products "$products" --customers $((products / 2)) --suppliers $((products / 20)) \
  --cities 5600 --keep-existing >&2

relays=()
cleanup() {
  local pid
  for pid in "${relays[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$server_script" stop "$state" >&2 || true
}
trap cleanup EXIT
"$server_script" start "$state" >&2
password=$(as_root sed -n 's/^password=//p' "$state/server.env")
folder=$(as_root sed -n 's/^folder=//p' "$state/server.env")

# Where the converter finds the target for each setting: "embedded", "0" (the plain loopback) and
# each round trip through a relay of its own.
declare -A target_of=([embedded]="$work/kesto.kst" [0]="localhost:$folder/kesto.kst")
settings=(embedded 0)
port=$first_relay_port
mkdir -p "$work"
for rtt in "${rtts[@]}"; do
  delay_us=$(awk -v ms="$rtt" 'BEGIN {printf "%d", ms * 1000 / 2}')
  "$build/bench/latency-relay" --listen "$port" --to 3050 --delay-us "$delay_us" \
    >"$work/relay-$port.txt" &
  relays+=($!)
  until grep -q listening "$work/relay-$port.txt"; do sleep 0.1; done
  target_of[$rtt]="localhost/$port:$folder/kesto.kst"
  settings+=("$rtt")
  port=$((port + 1))
done

# Runs the converter once on a fresh copy of the target; prints "<seconds> <rows written>".
measure() {
  local setting=$1 mode=$2 start end
  if [[ $setting == embedded ]]; then
    cp "$data/kesto.kst" "$work/kesto.kst"
  else
    as_root install -o firebird -g firebird -m 0660 "$data/kesto.kst" "$folder/kesto.kst"
  fi
  local switch=()
  [[ $mode == row ]] && switch=(NORVA2KESTO_ROW_AT_A_TIME=1)
  start=$(date +%s%N)
  if ! env "${switch[@]}" ISC_USER=SYSDBA ISC_PASSWORD="$password" "$build/src/norva2kesto-cli" \
    --source "$data/norva.fdb" --target "${target_of[$setting]}" >"$work/out.txt" \
    2>"$work/err.txt"; then
    echo "the converter failed ($setting, $mode):" >&2
    cat "$work/err.txt" >&2
    exit 1
  fi
  end=$(date +%s%N)
  awk -v ns=$((end - start)) '$1 ~ /^(products|customers|suppliers)$/ && NF == 5 {
    gsub(",", "", $3); rows += $3}
    END {printf "%.3f %d\n", ns / 1e9, rows}' "$work/out.txt"
}

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
calc() { awk "BEGIN {printf \"%.2f\", $1}"; }

declare -A seconds_of=()
rows=""
for ((run = 1; run <= runs; run++)); do
  for setting in "${settings[@]}"; do
    modes=(packed row)
    ((run % 2 == 0)) && modes=(row packed)
    # The embedded engine takes rows one at a time whatever the switch says: one run is enough.
    [[ $setting == embedded ]] && modes=(packed)
    for mode in "${modes[@]}"; do
      read -r seconds written <<<"$(measure "$setting" "$mode")"
      echo "run $run, $setting, $mode: $seconds s, $written rows" >&2
      if [[ -n $rows && $rows != "$written" ]]; then
        echo "row counts differ: $rows and $written" >&2
        exit 1
      fi
      rows=$written
      seconds_of[$setting,$mode]+=" $seconds"
    done
  done
done

echo
echo "norva2kesto latency benchmark: $rows rows, $runs runs per setting, medians"
printf '%-22s %14s %14s %8s\n' "target" "row at a time" "packed" "gain"
embedded=$(median ${seconds_of[embedded,packed]})
printf '%-22s %14s %13.2fs %8s\n' "embedded" "" "$embedded" ""
for setting in "${settings[@]:1}"; do
  row=$(median ${seconds_of[$setting,row]})
  packed=$(median ${seconds_of[$setting,packed]})
  label="server, loopback"
  [[ $setting != 0 ]] && label="server, ${setting} ms RTT"
  printf '%-22s %13.2fs %13.2fs %8s\n' "$label" "$row" "$packed" "$(calc "$row / $packed")"
done

verdict() { awk "BEGIN {print ($1) ? \"PASS\" : \"FAIL\"}"; }
largest=${settings[-1]}
gain=$(calc "$(median ${seconds_of[$largest,row]}) / $(median ${seconds_of[$largest,packed]})")
server_ratio=$(calc "$(median ${seconds_of[0,packed]}) / $embedded")
echo
echo "targets:"
echo "  packed vs row at a time at $largest ms   $gain >= $min_packing_gain:" \
  "$(verdict "$gain >= $min_packing_gain")"
echo "  server (loopback) vs embedded       $server_ratio <= $max_server_ratio:" \
  "$(verdict "$server_ratio <= $max_server_ratio")"
