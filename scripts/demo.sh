#!/usr/bin/env bash
# The main job: installs what is missing, builds, creates the demo databases in demo/ (files that are
# already there are kept, so the operator's own are never overwritten) and converts them with the
# headless converter. The exit status is the converter's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/src/norva2kesto-demo-data --source demo/norva.fdb --target demo/kesto.kst --keep-existing
exec build/src/norva2kesto-cli --source demo/norva.fdb --target demo/kesto.kst
