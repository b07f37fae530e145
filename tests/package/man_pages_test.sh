#!/usr/bin/env bash
# Every configured man page, in every language, renders as man does it for a UTF-8 terminal
# (preconv for the accented letters, the man macros) with no warning of groff's, and holds no
# placeholder left unconfigured. A translated page (LANGUAGE/PAGE) names the same options,
# settings sections, keys and values, and environment variables as its English page (../PAGE):
# an option added to one and not to the other fails.
#
#   man_pages_test.sh PAGE...
set -euo pipefail

(($# > 0)) || { echo "usage: $0 PAGE..." >&2; exit 2; }
# The names a translation keeps as they stand: --options, [Sections], Key=value, SettingsKeys,
# VARIABLE_NAMES.
names() {
  grep -oE '\\-\\-[a-z]+(\\-[a-z]+)*|\[[A-Z][A-Za-z]+\]|\<[A-Z][A-Za-z]+=[0-9]+' "$1" | sort -u
  grep -oE '\<[A-Z][a-z]+[A-Z][A-Za-z]*\>|\<[A-Z]+_[A-Z_]+\>' "$1" | sort -u
}
failed=0
for page in "$@"; do
  if grep -n '@[A-Z_]*@' "$page"; then
    echo "man_pages_test: $page keeps the placeholders above" >&2
    failed=1
  fi
  warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$page" 2>&1) || {
    echo "man_pages_test: groff failed on $page" >&2
    failed=1
  }
  if [[ -n "$warnings" ]]; then
    printf 'man_pages_test: %s:\n%s\n' "$page" "$warnings" >&2
    failed=1
  fi
  english=$(dirname "$(dirname "$page")")/$(basename "$page")
  if [[ "$(basename "$(dirname "$page")")" != man && -f "$english" ]] &&
    ! diff -u --label "$english" --label "$page" <(names "$english") <(names "$page") >&2; then
    echo "man_pages_test: $page names other options or settings than $english" >&2
    failed=1
  fi
done
((failed == 0)) && echo "man_pages_test: $# pages render without warnings"
exit "$failed"
