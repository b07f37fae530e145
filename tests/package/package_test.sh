#!/usr/bin/env bash
# The Debian package as an operator gets it:
#   - cpack builds it from the build tree, and lintian finds no error or warning in it;
#   - it holds exactly the files of expected-files.txt, marks the system-wide settings as a
#     conffile, and depends on the libraries and the programs the converter and the window need;
#   - unpacked into a throw-away folder, with nothing of the build tree on the library path, its
#     norva2kesto-cli prints its version and converts the demo databases as an unprivileged user
#     (nobody) who owns them and belongs to the group of the embedded engine's lock folder;
#   - without that group the conversion fails with a message that says what to do.
#
#   package_test.sh BUILD_DIR INSTALL_PREFIX VERSION DEMO_DATA_PROGRAM
#
# Needs root (setpriv, chown); runs itself through `sudo -n` otherwise.
set -euo pipefail

(($# == 4)) || { echo "usage: $0 BUILD_DIR INSTALL_PREFIX VERSION DEMO_DATA_PROGRAM" >&2; exit 2; }
readonly build=$1 prefix=$2 version=$3 demo_data=$4
# Before anything that needs root.
if [[ "$prefix" != /usr ]]; then
  echo "package_test: skipped: a Debian package is made from a build configured with" \
    "-DCMAKE_INSTALL_PREFIX=/usr (scripts/build.sh does), not $prefix"
  exit 77
fi
if ((EUID != 0)); then exec sudo -n -- "$0" "$@"; fi
readonly here=$(cd "$(dirname "$0")" && pwd)
readonly lock_folder=/tmp/firebird lock_group=firebird

fail() {
  echo "package_test: $*" >&2
  exit 1
}
# Prints the command's output when it fails.
quiet() {
  local log=$work/command.log
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}


work=$(mktemp -d /tmp/n2k-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work" # the unprivileged user runs the unpacked programs

# --- the package -------------------------------------------------------------------------------
quiet cpack --config "$build/CPackConfig.cmake" -B "$work/out"
deb=$work/out/norva2kesto_${version}_$(dpkg --print-architecture).deb
[[ -f "$deb" ]] || fail "cpack made no $deb"
quiet lintian --fail-on error,warning "$deb"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/files.txt"
sort "$here/expected-files.txt" | diff -u - "$work/files.txt" ||
  fail "the package's files differ from expected-files.txt (-: missing, +: unexpected)"

dpkg-deb -e "$deb" "$work/control"
[[ "$(cat "$work/control/conffiles")" == /etc/norva2kesto/norva2kesto.ini ]] ||
  fail "conffiles: $(cat "$work/control/conffiles")"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libfbclient2 firebird3.0-server-core 'libqt6widgets[0-9]*' 'libicu[0-9]+' \
  'libdw[0-9]+' 'libcapstone[0-9]+' xdg-utils libc6 'libstdc\+\+6'; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# --- the unpacked programs ---------------------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
for program in "$root"/usr/bin/*; do
  ! readelf -d "$program" | grep -qE 'RPATH|RUNPATH' || fail "$program keeps a library path"
done
unset LD_LIBRARY_PATH
cli=$root/usr/bin/norva2kesto-cli
for program in "$cli" "$root/usr/bin/norva2kesto"; do
  "$program" --version | grep -qF "$version" || fail "$program --version does not say $version"
done

# The demo databases, owned by the unprivileged user in a folder of their own.
demo=$work/demo
mkdir "$demo"
quiet "$demo_data" --source "$demo/norva.fdb" --target "$demo/kesto.kst"
chown -R nobody:nogroup "$demo"
mkdir -m 0755 "$work/config" # no settings of the user's: the delivered ones apply

# The lock folder as the Firebird server package leaves it; its rule creates it when missing.
getent group "$lock_group" >/dev/null ||
  fail "no group $lock_group: install firebird3.0-server (scripts/firebird-server.sh start does)"
[[ -d "$lock_folder" ]] || systemd-tmpfiles --create firebird3.0.conf 2>/dev/null ||
  install -d -o firebird -g "$lock_group" -m 0770 "$lock_folder"
[[ "$(stat -c '%G %a' "$lock_folder")" == "$lock_group 770" ]] ||
  fail "$lock_folder is $(stat -c '%U:%G %a' "$lock_folder"), not as firebird3.0-server leaves it"

# Runs the unpacked converter on the demo databases as nobody with the given setpriv group option,
# its backup before the first change going to a data folder of nobody's.
install -d -o nobody -g nogroup -m 0700 "$work/data"
convert_as_nobody() {
  setpriv --reuid=nobody --regid=nogroup "$1" -- env -i PATH=/usr/bin:/bin HOME=/nonexistent \
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$cli" --config "$root/etc/norva2kesto/norva2kesto.ini" \
    --source "$demo/norva.fdb" --target "$demo/kesto.kst" >"$work/stdout" 2>"$work/stderr"
}

lock_gid=$(getent group "$lock_group" | cut -d: -f3)
convert_as_nobody --groups="$lock_gid" || { cat "$work/stderr" >&2; fail "the conversion failed"; }
[[ "$(tail -n 1 "$work/stdout")" == pronto ]] || fail "the conversion did not end with pronto"
grep -q "^backup: $work/data/norva2kesto/backups/kesto-" "$work/stdout" ||
  fail "the conversion made no backup in nobody's data folder"

status=0
convert_as_nobody --clear-groups || status=$?
((status == 1)) || fail "without the group $lock_group the converter ended with $status, not 1"
grep -qF "sudo adduser nobody $lock_group" "$work/stderr" &&
  ! grep -qF "operating system directive" "$work/stderr" || {
  cat "$work/stderr" >&2
  fail "without the group $lock_group the message does not say what to do"
}
echo "package_test: $(basename "$deb") passed"
