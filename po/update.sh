#!/usr/bin/env bash
# Extracts the marked texts of each folder of src/ into po/<folder>.pot and merges them into
# po/<language>/<folder>.po for every language of po/LINGUAS, creating the file when the folder has
# its first texts. One file per folder, so that changes to different layers touch different files.
# Run from the project's root: update.sh XGETTEXT MSGMERGE XGETTEXT_OPTIONS...
set -euo pipefail
xgettext=$1
msgmerge=$2
shift 2
for folder in src/*/; do
  layer=$(basename "$folder")
  mapfile -t sources < <(find "$folder" -name "*.cpp" -o -name "*.h" | LC_ALL=C sort)
  pot=po/$layer.pot
  "$xgettext" "$@" --output="$pot" "${sources[@]}"
  if ! grep -q '^msgid "..*"' "$pot"; then
    rm -f "$pot"
    continue
  fi
  while read -r language; do
    [[ -z "$language" || "$language" == \#* ]] && continue
    catalogue=po/$language/$layer.po
    if [[ ! -f "$catalogue" ]]; then
      # The first texts of a layer: the header comes from the language's header.po.
      cp "po/$language/header.po" "$catalogue"
    fi
    "$msgmerge" --quiet --force-po --update --backup=none --no-wrap --no-fuzzy-matching \
      --no-location "$catalogue" "$pot"
  done <po/LINGUAS
done
