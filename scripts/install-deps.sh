#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing, packaging and running norva2kesto need,
# and lets the user who runs it use the embedded Firebird engine (join-firebird-group.sh).
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config time
  libicu-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  qt6-base-dev qtkeychain-qt6-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb dbus at-spi2-core
  libdw-dev libcapstone-dev xdg-utils
  xdotool imagemagick openbox
  librsvg2-bin dpkg-dev file lintian groff-base
  gettext locales qt6-translations-l10n
)

sudo_cmd=()
((EUID == 0)) || sudo_cmd=(sudo)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

# The programs speak Portuguese under a Portuguese locale; its tests need pt_BR.UTF-8, which a
# fresh machine does not have generated.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
  "${sudo_cmd[@]}" localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi

# Where the Firebird server package is installed (the test command installs it for its server
# tests), the user who runs this joins the group of the embedded engine's lock folder.
"$(dirname "$0")/join-firebird-group.sh" install-deps
