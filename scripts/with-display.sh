#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a private Xvfb server
# (Mesa's software OpenGL) started for the command and stopped after it. It does not
# reset when its last client leaves, so tests that start in that moment still connect.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset +extension GLX 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r number <"$fifo"
export DISPLAY=":$number"
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
