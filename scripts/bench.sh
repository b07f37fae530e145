#!/usr/bin/env bash
# The benchmark command: installs what is missing, then runs bench/run.sh (arguments pass through).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
exec bench/run.sh "$@"
