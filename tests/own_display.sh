#!/bin/sh
# own_display.sh COMMAND [ARG...]: runs a window test on a virtual X display of its own.
#
# Tests that wait for their window to become active cannot share a display: without a window
# manager the X server has one active window, and a test program running beside another takes
# it from the other's window. Each program therefore gets its own Xvfb, on a display number the
# server picks itself (-displayfd), so parallel tests and other jobs on the machine never
# collide. Without Xvfb the command runs on the present display.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi
number_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
stop_server() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$number_file"
}
trap stop_server EXIT
trap 'exit 130' INT TERM
# The server writes its display number and a newline once it accepts clients.
tries=0
while [ "$(wc -l <"$number_file")" -lt 1 ]; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own_display.sh: Xvfb did not start" >&2
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ]; then
    echo "own_display.sh: Xvfb gave no display number in 30 s" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$number_file")" "$@"
