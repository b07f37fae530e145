#!/bin/bash
# Stands in for the operator's mail program: xdg-email hands it one mailto: URI. Writes the URI to
# $STAND_IN_MAIL_DIR/uri, copies every attached file into $STAND_IN_MAIL_DIR and exits with
# $STAND_IN_MAIL_EXIT (0 when unset).
set -eu
out=${STAND_IN_MAIL_DIR:?}
printf '%s\n' "$1" >"$out/uri"
IFS='&'
for part in ${1#*\?}; do
  case $part in
    attach=*)
      encoded=${part#attach=}
      cp "$(printf '%b' "${encoded//%/\\x}")" "$out/"
      ;;
  esac
done
exit "${STAND_IN_MAIL_EXIT:-0}"
