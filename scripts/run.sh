#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the bundled sample project.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build="${CORVANTIS_BUILD_DIR:-$here/build}"
# The sample is copied once, so the editor's saves never touch the checkout.
sample="${XDG_DATA_HOME:-$HOME/.local/share}/corvantis-engine/examples/sample"
if [ ! -f "$sample/project.corvantis" ]; then
  mkdir -p "$sample"
  cp -r "$here/examples/sample/." "$sample/"
fi
exec "$build/corvantis-editor" --project "$sample/project.corvantis" --scene Main "$@"
