#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing, packaging and running norva2kesto need,
# and lets the user who runs it use the embedded Firebird engine (see below).
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config time
  libicu-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  qt6-base-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
  libdw-dev libcapstone-dev xdg-utils
  xdotool imagemagick openbox
  librsvg2-bin dpkg-dev file lintian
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

# Where the Firebird server package is installed, the embedded engine's lock folder /tmp/firebird
# belongs to the group firebird, and only its members can open database files with the embedded
# engine. The user who runs this (through sudo or not) joins that group, from their next login.
lock_group=firebird
user=${SUDO_USER:-$(id -un)}
if [[ "$user" != root ]] && getent group "$lock_group" >/dev/null; then
  if ! id -nG "$user" | tr ' ' '\n' | grep -qx "$lock_group"; then
    "${sudo_cmd[@]}" usermod -a -G "$lock_group" "$user"
    echo "install-deps: added $user to the group $lock_group, which owns the embedded Firebird" \
      "engine's lock folder /tmp/firebird: log out and in again before you run norva2kesto." >&2
  elif ((EUID != 0)) && ! id -nG | tr ' ' '\n' | grep -qx "$lock_group"; then
    echo "install-deps: $user belongs to the group $lock_group from the next login on: log out" \
      "and in again before you run norva2kesto." >&2
  fi
fi
