#!/usr/bin/env bash
# Makes the Debian package build/norva2kesto_VERSION_ARCH.deb: installs what is missing, builds
# (for installation under /usr), packs with CPack and checks the package with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
log=$(cpack)
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$log")
[[ -f "$deb" ]] || { echo "$log" >&2; exit 1; }
lintian --fail-on error,warning "$deb"
echo "$deb"
