#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a private X server.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build="${CORVANTIS_BUILD_DIR:-$here/build}"
cd "$build"
export ALSOFT_DRIVERS=null
"$here/scripts/with-display.sh" ctest --output-on-failure -j"${CORVANTIS_JOBS:-$(nproc)}" "$@"
