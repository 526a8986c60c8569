#!/usr/bin/env bash
# Builds the release preset and its Debian package, unpacks the package into a
# scratch root and, with the unpacked commands alone (no --stub), packs the
# example wizard and merges the example ebook, checks them with --inspect and
# runs the packed wizard under Xvfb until its first page has loaded. Prints
# the stub and package sizes.
set -euo pipefail
cd "$(dirname "$0")/.."

[[ $(id -u) -ne 0 ]] || export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_LOGGING_RULES="qt.webenginecontext=false"

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
rm -f build-release/*.deb
(cd build-release && cpack >/dev/null)
deb=$(ls build-release/*.deb)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
bin="$scratch/root/usr/bin"

# The package states what it needs: Qt WebEngine among its dependencies.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6webenginewidgets6' <<<"$depends" || { echo "Depends lacks Qt WebEngine: $depends"; exit 1; }
grep -q 'libqt6webenginecore6-bin' <<<"$depends" || { echo "Depends lacks the engine's helper: $depends"; exit 1; }
# libcurl is loaded when a request is made, so the package names it itself.
grep -q 'libcurl4 (>= 7.85' <<<"$depends" || { echo "Depends lacks libcurl: $depends"; exit 1; }

# The packages the README tells a receiver to install bring everything the
# package depends on (when this machine's package lists can tell).
receivers=$(awk '/^\*\*Receiving/ {p = 1} p' README.md | tr '\n' ' ' | grep -o '`[^`]*`' | head -1 | tr -d '`')
if apt-cache show libqt6webenginewidgets6 >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  brought=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
              --no-breaks --no-replaces --no-enhances $receivers 2>/dev/null | grep -v '^ ')
  for need in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | sort -u); do
    grep -qx "$need" <<<"$brought" \
      || { echo "the README's packages for receivers ($receivers) do not bring $need"; exit 1; }
  done
else
  echo "no package lists: the README's packages for receivers are not checked"
fi

"$bin/quillstep-pack" --version
"$bin/tarnwick-merge" --version

# The examples as installed, where the README points.
examples="$scratch/root/usr/share/doc/quillstep-tarnwick/examples"
# The example wizard's start-up advert waits for a user; this run has none.
mkdir "$scratch/wizard"
cp -r "$examples/wizard/." "$scratch/wizard/"
sed -i 's/"adsEnabled": true/"adsEnabled": false/' "$scratch/wizard/manifest.json"
"$bin/quillstep-pack" --manifest "$scratch/wizard/manifest.json" --output "$scratch/letter-wizard"
"$bin/tarnwick-merge" --manifest "$examples/ebook/manifest.json" --output "$scratch/garden-notes"
"$bin/quillstep-pack" --inspect "$scratch/letter-wizard" | grep -q 'recipe: fileCount [1-9]'
"$bin/tarnwick-merge" --inspect "$scratch/garden-notes" | grep -q 'index.html'

# `cmake --install` into another prefix gives stripped programs too, and the
# commands find their stub after the prefix has moved.
cmake --install build-release --prefix "$scratch/prefix" >/dev/null
programs=$(find "$scratch/prefix" -type f -perm -u+x)
[[ $(wc -l <<<"$programs") -eq 5 ]] || { echo "installed programs: $programs"; exit 1; }
for f in $programs; do
  ! readelf -S "$f" | grep -q '\.symtab' || { echo "not stripped: $f"; exit 1; }
done
mv "$scratch/prefix" "$scratch/moved"
"$scratch/moved/bin/tarnwick-merge" --manifest "$examples/ebook/manifest.json" \
  --output "$scratch/garden-notes-2" >/dev/null

# A usage error is 2, bad input 1.
set +e
"$bin/quillstep-pack" --bogus >/dev/null 2>&1; usage=$?
"$bin/quillstep-pack" --manifest "$scratch/missing.json" --output "$scratch/x" >/dev/null 2>&1; bad=$?
set -e
[[ $usage -eq 2 && $bad -eq 1 ]] || { echo "exit codes: usage $usage, bad input $bad"; exit 1; }

# The packed wizard, to its first page (the program reports it on a descriptor).
mark="$scratch/first-page"
export TMPDIR="$scratch/tmp" XDG_CONFIG_HOME="$scratch/config"
mkdir -m 700 "$TMPDIR" "$XDG_CONFIG_HOME"
# Two seconds on, its step page and footer share one renderer: the engine's
# two zygote processes and that renderer are all it runs beside itself.
helpers="$scratch/helpers"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  FIRST_PAGE_MARK_FD=3 "$1" 3>"$2" &
  pid=$!
  for _ in $(seq 300); do grep -q "first-page" "$2" 2>/dev/null && break; sleep 0.1; done
  sleep 2
  under() { for c in $(cat /proc/$1/task/*/children 2>/dev/null); do echo "$c"; under "$c"; done; }
  under "$pid" | wc -l >"$3"
  kill "$pid"; wait "$pid" || true' _ "$scratch/letter-wizard" "$mark" "$helpers"
grep -q '^first-page ok ' "$mark" || { echo "the packed wizard showed no first page"; cat "$mark"; exit 1; }
[[ $(cat "$helpers") -eq 3 ]] || { echo "the packed wizard runs $(cat "$helpers") helper processes, not 3"; exit 1; }

# The studio, unpacked, opens the example and shows its window.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" "$2" &
  pid=$!
  shown=no
  for _ in $(seq 150); do
    if xdotool search --onlyvisible --name "^manifest.json - Quillstep Studio\$" >/dev/null 2>&1; then
      shown=yes; break
    fi
    sleep 0.2
  done
  kill "$pid"; wait "$pid" || true
  [[ $shown == yes ]]' _ "$bin/quillstep-studio" "$scratch/wizard/manifest.json" \
  || { echo "the studio showed no window for the example"; exit 1; }
[[ -f "$scratch/root/usr/share/applications/quillstep-studio.desktop" ]] \
  || { echo "the studio has no desktop entry"; exit 1; }

stubs=$(find "$scratch/root/usr/lib" -type f \( -name quillstep -o -name tarnwick \))
for s in $stubs; do echo "stub $(basename "$s"): $(stat -c %s "$s") bytes"; done
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes"
echo "Depends: $depends"
echo "package check passed"
