#!/usr/bin/env bash
# Extracts the marked texts of src/ into po/norva2kesto.pot and merges them into every catalogue
# of po/LINGUAS. Run from the project's root: update.sh XGETTEXT MSGMERGE XGETTEXT_OPTIONS...
set -euo pipefail
xgettext=$1
msgmerge=$2
shift 2
mapfile -t sources < <(find src -name "*.cpp" -o -name "*.h" | LC_ALL=C sort)
"$xgettext" "$@" --output=po/norva2kesto.pot "${sources[@]}"
while read -r language; do
  [[ -z "$language" || "$language" == \#* ]] && continue
  "$msgmerge" --quiet --force-po --update --backup=none --no-wrap --no-fuzzy-matching "po/$language.po" po/norva2kesto.pot
done <po/LINGUAS
