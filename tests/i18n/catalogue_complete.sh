#!/usr/bin/env bash
# Fails when a marked text of src/ has no translation in the catalogue of a language of po/LINGUAS
# (po/<language>/*.po joined), when a
# translation is fuzzy, or when msgfmt --check finds a translation that lost or changed a
# placeholder or a plural form. Usage: catalogue_complete.sh SOURCE_DIR XGETTEXT_OPTIONS...
set -euo pipefail
source_dir=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$source_dir"
mapfile -t sources < <(find src -name "*.cpp" -o -name "*.h" | LC_ALL=C sort)
xgettext "$@" --output="$scratch/texts.pot" "${sources[@]}"
status=0
while read -r language; do
  [[ -z "$language" || "$language" == \#* ]] && continue
  catalogue=$scratch/$language-joined.po
  msgcat --use-first --force-po --output-file="$catalogue" "po/$language/header.po" po/"$language"/*.po
  msgfmt --check --output-file=/dev/null "$catalogue" || status=1
  msgmerge --quiet --force-po --no-fuzzy-matching --no-wrap --output-file="$scratch/$language.po" \
    "$catalogue" "$scratch/texts.pot"
  missing=$(msgattrib --force-po --untranslated --no-obsolete --no-wrap "$scratch/$language.po" |
    sed -n 's/^msgid "\(..*\)"$/\1/p')
  fuzzy=$(msgattrib --force-po --only-fuzzy --no-obsolete --no-wrap "$scratch/$language.po" |
    sed -n 's/^msgid "\(..*\)"$/\1/p')
  if [[ -n "$missing" ]]; then
    echo "po/$language has no translation of:" >&2
    echo "$missing" | sed 's/^/  /' >&2
    status=1
  fi
  if [[ -n "$fuzzy" ]]; then
    echo "po/$language has fuzzy translations of:" >&2
    echo "$fuzzy" | sed 's/^/  /' >&2
    status=1
  fi
  echo "po/$language: $(grep -c '^msgid ' "$scratch/texts.pot") texts in the sources"
done <po/LINGUAS
exit "$status"
