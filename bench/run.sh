#!/usr/bin/env bash
# The benchmark: norva2kesto-cli against baseline-convert (the same work done the most direct way over
# fbclient) on generated databases of two sizes. Each tool runs RUNS times per size, alternating, on a
# fresh copy of the target; the medians of wall time and peak memory (/usr/bin/time -v) are compared.
# CPU time (user + system) is shown as well: it is steadier than wall time on a busy machine.
#
#   bench/run.sh          products only: 10k and 100k products
#   bench/run.sh --full   every phase: N products, N/2 customers with addresses, N/20 suppliers
#   --bare-target         (with either) a target as bare as a real Kesto database may be: CIDADE
#                         without its index on COD_CID_IBGE, ACADCLIE without a primary key
#   bench/run.sh --failing  the check alone where every row fails: N products whose descriptions
#                         are all longer than the target's column (SIZES default "1000000"). The
#                         converter's peak memory and stderr there against a normal run of the
#                         same size (the check keeps only what the summaries, the listed rows and
#                         skipping need; the findings stream to the report)
#
# With --full, the seconds of each phase (as each tool reports them) are compared too, each phase
# against its own limit.
#
# Environment: RUNS (default 3), SIZES (default "10000 100000"; the first and last are compared),
# BUILD_DIR (default build). Generated databases are kept in $BUILD_DIR/bench-data and reused; delete
# that folder to make them anew.
#
# It measures, it does not test: PASS/FAIL is printed per criterion and the exit status is 0 unless a
# tool failed or the two tools wrote a different number of rows.
set -euo pipefail
# The converter's summaries are read below in English, whatever the caller's language; their
# numbers are grouped for a person ("28,600"), so the grouping is taken out before they are used.
export LC_ALL=C.UTF-8
unset LANGUAGE
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

full=false
bare=false
failing=false
for option in "$@"; do
  case "$option" in
    --full) full=true ;;
    --bare-target) bare=true ;;
    --failing) failing=true ;;
    *) echo "usage: bench/run.sh [--full] [--bare-target] | --failing" >&2; exit 2 ;;
  esac
done
if $failing && { $full || $bare; }; then
  echo "bench/run.sh: --failing stands alone" >&2
  exit 2
fi
readonly phases=(products customers suppliers)
runs=${RUNS:-3}
default_sizes="10000 100000"
$failing && default_sizes="1000000"
read -r -a sizes <<<"${SIZES:-$default_sizes}"
build=${BUILD_DIR:-build}
data="$build/bench-data"
work="$data/work"

converter="$build/src/norva2kesto-cli"
baseline="$build/bench/baseline-convert"
generator="$build/src/norva2kesto-demo-data"

# Limits the converter has to meet at the largest size.
readonly max_time_ratio=1.3
readonly max_memory_ratio=1.5
readonly max_check_share=0.15  # of the converter's wall time, spent checking before the first change
readonly max_verify_ratio=0.3  # --verify of the converted target, against the converter's run
readonly max_phase_ratio=1.15  # with --full: each phase's seconds, converter against baseline
readonly growth_factor=1.2
readonly growth_allowance_mib=8
readonly max_failing_memory_ratio=1.2  # with --failing: against a normal run of the same size

echo "building..." >&2
[[ -f "$build/build.ninja" ]] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target norva2kesto-cli baseline-convert norva2kesto-demo-data >/dev/null

# Prints the data folder of a size, generating its databases when they are missing.
prepare_data() {
  local products=$1 customers=0 suppliers=0 folder
  if $full; then
    customers=$((products / 2))
    suppliers=$((products / 20))
  fi
  folder="$data/p${products}-c${customers}-s${suppliers}"
  local shape=()
  if $bare; then
    folder+="-bare"
    shape=(--no-city-code-index --keyless-customers)
  fi
  "$generator" --source "$folder/norva.fdb" --target "$folder/kesto.kst" --products "$products" \
    --customers "$customers" --suppliers "$suppliers" --cities 5600 --keep-existing \
    "${shape[@]}" >&2
  echo "$folder"
}

# Prints the folder of a copy of a size's data whose products all fail the check: each description
# one character longer than the target's NOME_ORIGINAL, every product with a description.
prepare_failing_data() {
  local normal failing
  normal=$(prepare_data "$1")
  failing="$normal-failing"
  if [[ ! -f "$failing/norva.fdb" ]]; then
    mkdir -p "$failing"
    cp "$normal/norva.fdb" "$normal/kesto.kst" "$failing/"
    isql-fb -q "$failing/norva.fdb" >&2 <<'SQL'
alter table PRODUTOS_DESCRICOES alter DESCRICAO type varchar(120);
commit;
update PRODUTOS_DESCRICOES set DESCRICAO = rpad(coalesce(DESCRICAO, ''), 101, '.');
insert into PRODUTOS_DESCRICOES (ID_PRODUTO, DESCRICAO)
  select p.ID_PRODUTO, rpad('Produto', 101, '.') from PRODUTOS p
  where not exists (select 1 from PRODUTOS_DESCRICOES d where d.ID_PRODUTO = p.ID_PRODUTO);
commit;
SQL
  fi
  echo "$failing"
}

# The converter on a fresh target copy of `folder`, which may fail its check (exit 1); prints
# "<seconds> <peak KiB> <stderr bytes> <exit status>".
measure_converter() {
  local folder=$1 target="$work/kesto.kst" start end status=0
  mkdir -p "$work"
  cp "$folder/kesto.kst" "$target"
  start=$(date +%s%N)
  /usr/bin/time -v -o "$work/time.txt" "$converter" --source "$folder/norva.fdb" --target "$target" \
    --report "$work/findings.csv" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  end=$(date +%s%N)
  if ((status > 1)); then
    echo "converter failed:" >&2
    cat "$work/err.txt" "$work/time.txt" >&2
    exit 1
  fi
  awk -v ns=$((end - start)) -v peak="$(awk -F': ' '/Maximum resident set size/ {print $2}' \
    "$work/time.txt")" -v err="$(stat -c %s "$work/err.txt")" -v status=$status \
    'BEGIN {printf "%.3f %d %d %d", ns / 1e9, peak, err, status}'
}

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
calc() { awk "BEGIN {printf \"%.3f\", $1}"; }
verdict() { awk "BEGIN {print ($1) ? \"PASS\" : \"FAIL\"}"; }

if $failing; then
  for size in "${sizes[@]}"; do
    normal=$(prepare_data "$size")
    all_failing=$(prepare_failing_data "$size")
    declare -a normal_peaks=() failing_peaks=() failing_times=() failing_errs=()
    for ((run = 1; run <= runs; run++)); do
      read -r seconds peak err status <<<"$(measure_converter "$normal")"
      echo "size $size run $run normal: ${seconds} s, peak $((peak / 1024)) MiB, exit $status" >&2
      normal_peaks+=("$peak")
      read -r seconds peak err status <<<"$(measure_converter "$all_failing")"
      echo "size $size run $run all failing: ${seconds} s, peak $((peak / 1024)) MiB," \
        "stderr $err bytes, exit $status" >&2
      if ((status != 1)); then
        echo "the check of the failing data did not fail" >&2
        exit 1
      fi
      failing_peaks+=("$peak")
      failing_times+=("$seconds")
      failing_errs+=("$err")
    done
    normal_peak=$(median "${normal_peaks[@]}")
    failing_peak=$(median "${failing_peaks[@]}")
    ratio=$(calc "$failing_peak / $normal_peak")
    echo
    echo "norva2kesto benchmark: $size products that all fail the check, $runs runs, medians"
    echo "  check where every row fails: $(median "${failing_times[@]}") s," \
      "peak $(calc "$failing_peak / 1024") MiB, stderr $(median "${failing_errs[@]}") bytes"
    echo "  normal run:                  peak $(calc "$normal_peak / 1024") MiB"
    echo "  peak memory ratio   $ratio <= $max_failing_memory_ratio:" \
      "$(verdict "$ratio <= $max_failing_memory_ratio")"
  done
  exit 0
fi

# Runs one tool on a fresh target copy; prints "<seconds> <peak KiB> <rows written> <CPU seconds>
# <check seconds> <verify seconds> <verify peak KiB>" and, with --full, the seconds of each phase.
# The converter's target is then verified (--verify, which must find it equal); 0 0 for the
# baseline.
measure() {
  local tool=$1 folder=$2 target="$work/kesto.kst" start end
  mkdir -p "$work"
  cp "$folder/kesto.kst" "$target"
  # The default run, its backup before the first change included, into a file of the work folder
  # rather than the user's backup folder.
  local command=("$converter" --source "$folder/norva.fdb" --target "$target" --report "$work/findings.csv"
    --backup "$work/kesto.fbk")
  if [[ $tool == baseline ]]; then
    command=("$baseline" --source "$folder/norva.fdb" --target "$target")
    $full && command+=(--phases all)
  fi
  start=$(date +%s%N)
  if ! /usr/bin/time -v -o "$work/time.txt" "${command[@]}" >"$work/out.txt" 2>"$work/err.txt"; then
    echo "$tool failed:" >&2
    cat "$work/err.txt" "$work/time.txt" >&2
    exit 1
  fi
  end=$(date +%s%N)
  local peak cpu rows
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  cpu=$(awk -F': ' '/(User|System) time/ {sum += $2} END {print sum}' "$work/time.txt")
  rows=$(count_rows "$target")
  awk -v ns=$((end - start)) -v peak="$peak" -v rows="$rows" -v cpu="$cpu" \
    'BEGIN {printf "%.3f %d %d %.2f", ns / 1e9, peak, rows, cpu}'
  # The converter's check, as it reports it ("checked in <seconds> s; ..."); 0 for the baseline.
  printf ' %s' "$(awk '$1 == "checked" {gsub(",", "", $3); print $3; found = 1}
    END {if (!found) print 0}' "$work/out.txt")"
  if [[ $tool == baseline ]]; then
    printf ' 0 0'
  else
    start=$(date +%s%N)
    if ! /usr/bin/time -v -o "$work/verify-time.txt" "$converter" --source "$folder/norva.fdb" \
      --target "$target" --verify --report "$work/verify.csv" >"$work/verify-out.txt" \
      2>"$work/verify-err.txt"; then
      echo "the verification of the converted target failed:" >&2
      head -30 "$work/verify-err.txt" >&2
      exit 1
    fi
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v peak="$(awk -F': ' '/Maximum resident set size/ {print $2}' \
      "$work/verify-time.txt")" 'BEGIN {printf " %.3f %d", ns / 1e9, peak}'
  fi
  if $full; then
    local phase
    for phase in "${phases[@]}"; do printf ' %s' "$(phase_seconds "$phase" "$work/out.txt")"; done
  fi
  echo
}

# The seconds a tool reported for a phase: the converter's summary line "<phase> <read> <written>
# <defaulted> <seconds>", or the baseline's "<phase>: <rows> rows, <seconds> s".
phase_seconds() {
  awk -v phase="$1" '$1 == phase && NF == 5 {gsub(",", "", $5); print $5}
    $1 == phase ":" {print $4}' "$2"
}

# Rows the run left in the tables it writes.
count_rows() {
  local sql="select count(*) from ACADPROD;"
  $full && sql="select (select count(*) from ACADPROD) + (select count(*) from ACADCLIE)
    + (select count(*) from ACADFORN) from RDB\$DATABASE;"
  echo "$sql" | isql-fb -q "$1" | awk 'NF == 1 && $1 ~ /^[0-9]+$/ {print $1}'
}

declare -A time_of peak_of cpu_of rows_of phase_of check_share_of verify_ratio_of verify_time_of
declare -A verify_peak_of
for size in "${sizes[@]}"; do
  folder=$(prepare_data "$size")
  declare -a times_converter=() times_baseline=() peaks_converter=() peaks_baseline=()
  declare -a cpus_converter=() cpus_baseline=() check_shares=() verify_ratios=() verify_times=()
  declare -a verify_peaks=()
  declare -A phase_runs=()
  for ((run = 1; run <= runs; run++)); do
    # Alternate which tool goes first, so neither always finds the cache warmed by the other.
    order=(converter baseline)
    ((run % 2 == 0)) && order=(baseline converter)
    for tool in "${order[@]}"; do
      result=$(measure "$tool" "$folder")
      read -r seconds peak rows cpu check_seconds verify_seconds verify_peak phase_seconds_list \
        <<<"$result"
      echo "size $size run $run $tool: ${seconds} s (CPU ${cpu} s), peak $((peak / 1024)) MiB," \
        "$rows rows${phase_seconds_list:+, phases $phase_seconds_list s}" \
        "$([[ $tool == converter ]] && echo ", check $check_seconds s, verify $verify_seconds s" \
          "(peak $((verify_peak / 1024)) MiB)")" >&2
      if $full; then
        read -r -a by_phase <<<"$phase_seconds_list"
        for i in "${!phases[@]}"; do phase_runs[${phases[i]},$tool]+=" ${by_phase[i]}"; done
      fi
      if [[ -n ${rows_of[$size]:-} && ${rows_of[$size]} != "$rows" ]]; then
        echo "row counts differ at size $size: ${rows_of[$size]} and $rows" >&2
        exit 1
      fi
      rows_of[$size]=$rows
      if [[ $tool == converter ]]; then
        times_converter+=("$seconds")
        check_shares+=("$(calc "$check_seconds / $seconds")")
        verify_ratios+=("$(calc "$verify_seconds / $seconds")")
        verify_times+=("$verify_seconds")
        verify_peaks+=("$verify_peak")
        peaks_converter+=("$peak")
        cpus_converter+=("$cpu")
      else
        times_baseline+=("$seconds")
        peaks_baseline+=("$peak")
        cpus_baseline+=("$cpu")
      fi
    done
  done
  time_of[$size,converter]=$(median "${times_converter[@]}")
  check_share_of[$size]=$(median "${check_shares[@]}")
  verify_ratio_of[$size]=$(median "${verify_ratios[@]}")
  verify_time_of[$size]=$(median "${verify_times[@]}")
  verify_peak_of[$size]=$(median "${verify_peaks[@]}")
  time_of[$size,baseline]=$(median "${times_baseline[@]}")
  peak_of[$size,converter]=$(median "${peaks_converter[@]}")
  peak_of[$size,baseline]=$(median "${peaks_baseline[@]}")
  cpu_of[$size,converter]=$(median "${cpus_converter[@]}")
  cpu_of[$size,baseline]=$(median "${cpus_baseline[@]}")
  if $full; then
    for phase in "${phases[@]}"; do
      for tool in converter baseline; do
        read -r -a values <<<"${phase_runs[$phase,$tool]}"
        phase_of[$size,$phase,$tool]=$(median "${values[@]}")
      done
    done
  fi
done

mode="products"
$full && mode="full run (products, customers, suppliers)"
$bare && mode+=", bare target (no index on CIDADE.COD_CID_IBGE, keyless ACADCLIE)"
echo
echo "norva2kesto benchmark: $mode, $runs runs per tool and size, medians"
printf '%-10s %-10s %10s %10s %12s %12s %10s\n' size tool rows seconds "rows/s" "peak MiB" "CPU s"
for size in "${sizes[@]}"; do
  for tool in converter baseline; do
    seconds=${time_of[$size,$tool]}
    printf '%-10s %-10s %10d %10.2f %12.0f %12.1f %10.2f\n' "$size" "$tool" "${rows_of[$size]}" \
      "$seconds" "$(calc "${rows_of[$size]} / $seconds")" "$(calc "${peak_of[$size,$tool]} / 1024")" \
      "${cpu_of[$size,$tool]}"
  done
  echo "           converter/baseline: time $(calc "${time_of[$size,converter]} / ${time_of[$size,baseline]}")," \
    "CPU $(calc "${cpu_of[$size,converter]} / ${cpu_of[$size,baseline]}")"
  echo "           --verify after the run: ${verify_time_of[$size]} s," \
    "peak $(calc "${verify_peak_of[$size]} / 1024") MiB, ${verify_ratio_of[$size]} x the run"
  if $full; then
    for phase in "${phases[@]}"; do
      printf '           %-10s converter %6.2f s, baseline %6.2f s, ratio %s\n' "$phase" \
        "${phase_of[$size,$phase,converter]}" "${phase_of[$size,$phase,baseline]}" \
        "$(calc "${phase_of[$size,$phase,converter]} / ${phase_of[$size,$phase,baseline]}")"
    done
  fi
done

small=${sizes[0]}
large=${sizes[-1]}
time_ratio=$(calc "${time_of[$large,converter]} / ${time_of[$large,baseline]}")
memory_ratio=$(calc "${peak_of[$large,converter]} / ${peak_of[$large,baseline]}")
growth_converter=$(calc "(${peak_of[$large,converter]} - ${peak_of[$small,converter]}) / 1024")
growth_baseline=$(calc "(${peak_of[$large,baseline]} - ${peak_of[$small,baseline]}) / 1024")
growth_limit=$(calc "$growth_factor * $growth_baseline + $growth_allowance_mib")
echo
echo "criteria at $large:"
echo "  time ratio          $time_ratio <= $max_time_ratio: $(verdict "$time_ratio <= $max_time_ratio")"
echo "  check's share of the converter's run ${check_share_of[$large]} <= $max_check_share:" \
  "$(verdict "${check_share_of[$large]} <= $max_check_share")"
echo "  --verify against the converter's run ${verify_ratio_of[$large]} <= $max_verify_ratio:" \
  "$(verdict "${verify_ratio_of[$large]} <= $max_verify_ratio")"
echo "  peak memory ratio   $memory_ratio <= $max_memory_ratio: $(verdict "$memory_ratio <= $max_memory_ratio")"
echo "  memory growth $small -> $large: converter ${growth_converter} MiB <=" \
  "$growth_factor x baseline ${growth_baseline} MiB + $growth_allowance_mib = ${growth_limit} MiB:" \
  "$(verdict "$growth_converter <= $growth_limit")"
if $full; then
  for phase in "${phases[@]}"; do
    phase_ratio=$(calc "${phase_of[$large,$phase,converter]} / ${phase_of[$large,$phase,baseline]}")
    printf '  %-19s %s <= %s: %s\n' "$phase ratio" "$phase_ratio" "$max_phase_ratio" \
      "$(verdict "$phase_ratio <= $max_phase_ratio")"
  done
fi
