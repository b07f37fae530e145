#!/usr/bin/env bash
# Lets the user who runs the set-up open database files with Firebird's embedded engine where the
# Firebird server package is installed: that package gives the engine's lock folder /tmp/firebird
# to the group firebird (mode 0770), and only the group's members may use it. The user (SUDO_USER
# under sudo, else the one who runs this) joins the group, and is told when a new login is needed,
# since a login session keeps the groups it started with. Nothing to do for root, nor while there
# is no group firebird (the server package is not installed).
#
#   join-firebird-group.sh CALLER     CALLER starts the messages (the script that runs this)
#
# Run by install-deps.sh, and by firebird-server.sh once the server package is there.
set -euo pipefail

readonly group=firebird lock_folder=/tmp/firebird
caller=${1:-$(basename "$0")}
user=${SUDO_USER:-$(id -un)}
[[ "$user" != root ]] && getent group "$group" >/dev/null || exit 0

# Whether the group is among the words of `id -nG ...`.
has_group() { "$@" | tr ' ' '\n' | grep -qx "$group"; }

# `id -nG USER` reads the group database, which the user's next login takes its groups from.
if ! has_group id -nG "$user"; then
  sudo_cmd=()
  ((EUID == 0)) || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" usermod -a -G "$group" "$user"
  echo "$caller: added $user to the group $group, which owns the embedded Firebird engine's" \
    "lock folder $lock_folder: log out and in again before you run norva2kesto." >&2
elif [[ "$(id -un)" == "$user" ]]; then
  # Run by the user: this process has the groups of their login session.
  has_group id -nG ||
    echo "$caller: $user belongs to the group $group from the next login on: log out and in" \
      "again before you run norva2kesto." >&2
else
  # Through sudo this process has root's groups: those of the user's session are not known here.
  echo "$caller: $user belongs to the group $group; a login session started before $user joined" \
    "it lacks the group: if \`id -nG\` in $user's shell does not list $group, log out and in" \
    "again before you run norva2kesto." >&2
fi
