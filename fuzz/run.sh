#!/usr/bin/env bash
# Builds the text-rules fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build/fuzz/ and runs it for the given number of seconds (default 60). Exits nonzero when the
# fuzzer finds a crash, a sanitizer report or a broken invariant; the input is left in build/fuzz/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
out="$root/build/fuzz"
mkdir -p "$out/corpus"

CXX="${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}"
# shellcheck disable=SC2046  # pkg-config prints several words on purpose
"$CXX" -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion \
  -I"$root/src" \
  "$root/src/funcoes/funcoes.cpp" "$root/src/db/text.cpp" "$root/fuzz/text_rules_fuzz.cpp" \
  $(pkg-config --cflags --libs icu-uc) \
  -o "$out/text_rules_fuzz"

# New inputs go to the corpus under build/; the seeds in fuzz/corpus/ are only read.
exec "$out/text_rules_fuzz" "$out/corpus" "$root/fuzz/corpus" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$out/" -print_final_stats=1
