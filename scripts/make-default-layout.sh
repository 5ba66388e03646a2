#!/usr/bin/env bash
# Writes res/config/Default.ini, the layout a first start shows, from
# DefaultLayout::Build (run after changing it; the test fails while it is stale).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANTIS_BUILD_DIR:-$here/build}"
cmake --build "$build" --target corvantis-tests -- -j"${CORVANTIS_JOBS:-3}"
cd "$build"
CORVANTIS_WRITE_DEFAULT_LAYOUT=1 tests/corvantis-tests --gtest_filter='DefaultLayout.ShippedFileIsWhatTheBuilderMakes'
