#!/usr/bin/env bash
# The test command: installs what is missing, builds with warnings as errors, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
CI=true scripts/build.sh
cd build
ctest --output-on-failure --timeout 900 -j2
