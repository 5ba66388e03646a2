#!/usr/bin/env bash
# Installs every Debian package the editor, its build and its tests need, and places
# the two font files under res/fonts/. Idempotent: quick when everything is there.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git python3 python3-glad
  libimgui-dev libglfw3-dev libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  libstb-dev libfreetype-dev wabt libassimp-dev libzip-dev libgit2-dev libopenal-dev
  libmd4c-dev libglib2.0-dev libsimdjson-dev libxxhash-dev libutfcpp-dev libx11-dev libgl-dev libgl1-mesa-dri libegl1 gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  libbox2d-dev # the peer the physics benchmark measures against
  godot3 # the peer the idle benchmark measures the idle editor against
  libxdamage-dev # the idle benchmark counts the frames the editor presents
  xvfb xauth x11-utils xdotool imagemagick mesa-utils
  fonts-cabin fonts-dejavu-core
  desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# npm fetches the two font packages; a machine may already have its own Node.js.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --install-recommends "${missing[@]}"
fi

# Fonts: the interface font and the icon font, from their npm packages, at the
# paths the editor reads. Downloaded once into a cache folder outside the tree.
fonts="$here/res/fonts"
cabin="$fonts/Cabin/static/Cabin-Regular.ttf"
codicon="$fonts/codicon.ttf"
if [ ! -s "$cabin" ] || [ ! -s "$codicon" ]; then
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/corvantis-fonts"
  mkdir -p "$cache"
  if [ ! -f "$cache/node_modules/@vscode/codicons/dist/codicon.ttf" ] ||
     [ ! -f "$cache/node_modules/@expo-google-fonts/cabin/400Regular/Cabin_400Regular.ttf" ]; then
    (cd "$cache" && npm install --silent --no-audit --no-fund --no-save \
        @vscode/codicons @expo-google-fonts/cabin >/dev/null)
  fi
  mkdir -p "$(dirname "$cabin")"
  cabin_src="$(find "$cache/node_modules/@expo-google-fonts/cabin" -name 'Cabin_400Regular.ttf' | head -n 1)"
  cp "$cabin_src" "$cabin"
  cp "$cache/node_modules/@vscode/codicons/dist/codicon.ttf" "$codicon"
fi
