#!/usr/bin/env bash
# Every configured man page, in every language, renders as man does it for a UTF-8 terminal
# (preconv for the accented letters, the man macros) with no warning of groff's, and holds no
# placeholder left unconfigured.
#
#   man_pages_test.sh PAGE...
set -euo pipefail

(($# > 0)) || { echo "usage: $0 PAGE..." >&2; exit 2; }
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
done
((failed == 0)) && echo "man_pages_test: $# pages render without warnings"
exit "$failed"
