#!/usr/bin/env bash
# Builds Quillstep, packs the example wizard onto its stub and starts it.
# Without a display it runs under Xvfb, saves a screenshot of the window to
# build/letter-wizard.png and closes the program again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target example-wizard

program=build/examples/letter-wizard
[[ $(id -u) -ne 0 ]] || export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_LOGGING_RULES="qt.webenginecontext=false"

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$program"
fi

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$program" &
program_pid=$!
# Wait for the window to appear and its page to render.
window=""
for _ in $(seq 100); do
  window=$(xwininfo -root -tree 2>/dev/null | awk '/"Letter writer"/ {print $1; exit}')
  [[ -n "$window" ]] && break
  sleep 0.2
done
sleep 3
shot=build/letter-wizard.png
if [[ -n "$window" ]]; then
  import -window "$window" "$shot"
else
  import -window root "$shot"
fi
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
echo "Screenshot of the running wizard: $shot"
