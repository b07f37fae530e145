#!/usr/bin/env bash
# A Firebird server on loopback for the tests of host:path connections.
#
#   firebird-server.sh start STATE_DIR     install the server package when missing (and add the
#                                          user who runs this to the group firebird of the embedded
#                                          engine's lock folder: join-firebird-group.sh), give
#                                          SYSDBA a password made up for this run, start the server
#                                          bound to 127.0.0.1:3050 and wait until it listens
#   firebird-server.sh stop STATE_DIR      stop it whatever happens; delete its databases and state
#   firebird-server.sh kill STATE_DIR      the server crashes: SIGKILL, databases kept
#   firebird-server.sh halt STATE_DIR      the server shuts down in order: SIGTERM, databases kept
#   firebird-server.sh resume STATE_DIR    start it again after kill or halt
#   firebird-server.sh password STATE_DIR  print SYSDBA's password of this run
#
# `start` writes STATE_DIR/server.env (readable by the caller only): `password=` SYSDBA's password and
# `folder=` a folder the server owns, where the tests create their databases as localhost:FOLDER/x.
#
# The server runs without its guardian (a killed server stays down) and with a lock folder of its
# own, so the lock files of embedded engines in /tmp/firebird keep their owners. It sets SYSDBA's
# password in the machine's security database, and refuses to start when something else listens on
# port 3050. Needs root; runs itself through `sudo -n` otherwise.
set -euo pipefail

readonly PORT=3050
readonly PORT_HEX=0BEA
readonly SERVER=/usr/sbin/firebird
readonly RUN_DIR=/run/firebird3.0
readonly PID_FILE=$RUN_DIR/n2k-test.pid
readonly LOCK_DIR=$RUN_DIR/n2k-test-lock
readonly OUTPUT_FILE=$RUN_DIR/n2k-test.out
readonly SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
readonly SERVER_LOG=/var/log/firebird/firebird3.0.log
readonly START_WAIT_STEPS=120 # of 0.25 s

usage() {
  echo "usage: $0 start|stop|kill|halt|resume|password STATE_DIR" >&2
  exit 2
}

(($# == 2)) || usage
command=$1
state_dir=$2
env_file=$state_dir/server.env

if ((EUID != 0)); then
  exec sudo -n -- "$0" "$@"
fi

fail() {
  echo "firebird-server.sh: $*" >&2
  exit 1
}

# The value of `key` in the state file, or "".
state_value() {
  [[ -f "$env_file" ]] || return 0
  sed -n "s/^$1=//p" "$env_file"
}

# Local addresses listening on PORT, as /proc/net/tcp{,6} write them (hexadecimal).
listeners() {
  awk -v port=":$PORT_HEX" '$4 == "0A" && substr($2, length($2) - 4) == port {print $2}' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

server_running() {
  start-stop-daemon --status --pidfile "$PID_FILE" --exec "$SERVER"
}

# Also true while the process started is still on its way to becoming the server.
process_alive() {
  [[ -f "$PID_FILE" ]] && kill -0 "$(cat "$PID_FILE")" 2>/dev/null
}

install_server() {
  local status
  status=$(dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] && return
  echo "installing firebird3.0-server" >&2
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password $1" |
    debconf-set-selections
  local install=(apt-get install -y -qq --no-install-recommends firebird3.0-server)
  DEBIAN_FRONTEND=noninteractive "${install[@]}" ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive "${install[@]}"; }
  # Where an init system let the package start its own service, that one would hold the port.
  if pidof fbguard >/dev/null; then /etc/init.d/firebird3.0 stop || true; fi
}

# The security database can only be opened while no server has it.
set_sysdba_password() {
  printf "create or alter user SYSDBA password '%s';\ncommit;\n" "$1" |
    isql-fb -q -bail -user SYSDBA "$SECURITY_DB" >/dev/null
}

# The server takes the character set of file names from its locale: with a UTF-8 locale, as a
# service of a system set up in UTF-8 has, it opens names with any character.
start_process() {
  install -d -o firebird -g firebird -m 0770 "$RUN_DIR" "$LOCK_DIR"
  LC_ALL=C.UTF-8 FIREBIRD_LOCK=$LOCK_DIR start-stop-daemon --start --background --make-pidfile \
    --pidfile "$PID_FILE" --chuid firebird:firebird --output "$OUTPUT_FILE" --exec "$SERVER"
  local step
  for ((step = 0; step < START_WAIT_STEPS; step++)); do
    if [[ -n "$(listeners)" ]]; then
      check_loopback_only
      return
    fi
    process_alive || break
    sleep 0.25
  done
  cat "$OUTPUT_FILE" >&2 2>/dev/null || true
  tail -n 20 "$SERVER_LOG" >&2 2>/dev/null || true
  fail "the server did not come up on 127.0.0.1:$PORT"
}

# Only 127.0.0.1 and ::1 (and 127.0.0.1 mapped into IPv6) may listen.
check_loopback_only() {
  local address
  for address in $(listeners); do
    case "${address%:*}" in
      0100007F | 00000000000000000000000001000000 | 0000000000000000FFFF00000100007F) ;;
      *)
        stop_process
        fail "the server listens on $address, not only on loopback: check RemoteBindAddress in" \
          "/etc/firebird/3.0/firebird.conf"
        ;;
    esac
  done
}

# Quiet when nothing runs; TERM first, KILL after 15 s.
stop_process() {
  start-stop-daemon --stop --quiet --oknodo --pidfile "$PID_FILE" --exec "$SERVER" \
    --remove-pidfile --retry "${1:-TERM/15/KILL/5}" || true
}

start() {
  stop # what an interrupted run of ours left behind
  install -d -m 0700 "$state_dir"
  local password folder
  password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
  install_server "$password"
  # The package made the group; whoever runs the tests converts with the embedded engine too.
  "$(dirname "$0")/join-firebird-group.sh" firebird-server.sh
  [[ -z "$(listeners)" ]] || fail "something else listens on port $PORT; stop it first"

  folder=$(mktemp -d /tmp/n2k-server-XXXXXX)
  chown firebird:firebird "$folder"
  chmod 0770 "$folder"
  (
    umask 077
    printf 'password=%s\nfolder=%s\n' "$password" "$folder" >"$env_file"
  )
  if [[ -n "${SUDO_UID:-}" ]]; then chown -R "$SUDO_UID:${SUDO_GID:-}" "$state_dir"; fi

  trap 'stop_process' EXIT # a start that fails leaves no server behind
  set_sysdba_password "$password"
  start_process
  trap - EXIT
  echo "Firebird server on 127.0.0.1:$PORT; databases in $folder" >&2
}

stop() {
  stop_process
  local folder
  folder=$(state_value folder)
  if [[ "$folder" == /tmp/n2k-server-* ]]; then rm -rf "$folder"; fi
  rm -rf "$LOCK_DIR" "$OUTPUT_FILE"
  rm -f "$env_file"
}

case "$command" in
  start) start ;;
  stop) stop || true ;;
  kill) stop_process KILL/10 ;;
  halt) stop_process ;;
  resume)
    [[ -f "$env_file" ]] || fail "no server was started with $state_dir"
    server_running || start_process
    ;;
  password) state_value password ;;
  *) usage ;;
esac
