#!/usr/bin/env bash
# Builds Quillstep, packs the example wizard onto its stub and starts it;
# "scripts/run.sh ebook" merges and opens the example ebook in Tarnwick
# instead, and "scripts/run.sh studio" opens a copy of the example wizard in
# Quillstep Studio. Without a display the program runs under Xvfb, a
# screenshot of its window is saved to build/, and the program is closed again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default
if [[ "${1:-}" == "ebook" ]]; then
  target=example-ebook program=build/examples/garden-notes caption="Garden Notes"
  shot=build/garden-notes.png
elif [[ "${1:-}" == "studio" ]]; then
  # The studio edits a copy, so the example itself stays as it is.
  target=quillstep-studio caption="manifest.json - Quillstep Studio"
  shot=build/quillstep-studio.png
  rm -rf build/studio-example
  cp -r examples/wizard build/studio-example
  program="build/studio/shell/quillstep-studio --stub build/quillstep/shell/quillstep build/studio-example/manifest.json"
else
  target=example-wizard program=build/examples/letter-wizard caption="Letter writer"
  shot=build/letter-wizard.png
fi
cmake --build --preset default -j "$(nproc)" --target "$target"
[[ "$target" != quillstep-studio ]] || cmake --build --preset default -j "$(nproc)" --target quillstep

[[ $(id -u) -ne 0 ]] || export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_LOGGING_RULES="qt.webenginecontext=false"

if [[ -n "${DISPLAY:-}" ]]; then
  # shellcheck disable=SC2086
  exec $program
fi

# The first display number that no X server holds.
n=90
while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
display=":$n"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

if [[ "$target" == example-ebook ]]; then
  # Without a display nobody can answer the terms prompt: this run's own
  # settings folder holds the acceptance.
  export XDG_CONFIG_HOME="$PWD/build/run-config"
  mkdir -p "$XDG_CONFIG_HOME/Vellumkeep"
  printf '[LU]\nTerms=1\n' > "$XDG_CONFIG_HOME/Vellumkeep/$caption.conf"
fi

# shellcheck disable=SC2086
$program &
program_pid=$!
# The window that shows first, the example wizard's advert or the program's
# main window.
visible_window() {
  local w
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -1 || true)
    [[ -n "$w" ]] && { echo "$w"; return; }
    sleep 0.2
  done
}
window=$(visible_window)
sleep 3
if [[ "$target" == example-wizard && -n "$window" ]]; then
  # The advert comes before the wizard's first page: keep a picture of it,
  # then close it with Return as a user would.
  import -window root "${shot%.png}-advert.png"
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key Return || true
  sleep 1
  window=$(visible_window)
  sleep 3
fi
if [[ -n "$window" ]]; then
  import -window "$window" "$shot"
else
  import -window root "$shot"
fi
kill "$program_pid"
