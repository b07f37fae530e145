#!/usr/bin/env bash
# The test command: installs what is missing, builds with warnings as errors, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
CI=true scripts/build.sh
cd build
status=0
ctest --output-on-failure --timeout 900 -j2 || status=$?
# The server tests install the Firebird server package when it is missing, and with it the group
# that owns the embedded engine's lock folder; CTest keeps their output to itself, so the test
# command says here whether the user must log in again.
../scripts/join-firebird-group.sh test.sh || true
exit "$status"
