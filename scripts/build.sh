#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info), for installation under /usr (the
# Debian package's layout). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
cmake -S . -B build -G Ninja -DNORVA2KESTO_WERROR="$werror" -DCMAKE_INSTALL_PREFIX=/usr "$@" \
  >/dev/null
cmake --build build
