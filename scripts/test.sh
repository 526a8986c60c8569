#!/usr/bin/env bash
# Checks the formatting, then builds and runs every test: the core, platform
# and GUI tests (the GUI ones under xvfb-run), the fuzz corpus replay, then the
# core again under AddressSanitizer and UBSan, then the core and its replays
# built for Windows and run under Wine, and last the release build with its
# Debian package, used as an installed program would be.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh

# WebEngine will not start as root with its sandbox on.
[[ $(id -u) -ne 0 ]] || export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_LOGGING_RULES="qt.webenginecontext=false"
jobs=$(nproc)

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The core and its tests built for Windows with mingw-w64, run under Wine in
# a prefix of their own inside build-windows. One Wine server, started before
# the tests and stopped however the run ends, serves them all: a test that
# starts while the build's server is shutting down loses its connection. A
# server still running (the build's, or a persistent one an interrupted run
# left, which waiting would never see end) is ended first. The system's own
# processes start with the new one, their output away from any test's, so
# that ctest never waits on them.
cmake --preset windows-core
cmake --build --preset windows-core -j "$jobs"
export WINEPREFIX="$PWD/build-windows/wine-prefix"
wineserver -k 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot </dev/null >/dev/null 2>&1
ctest --preset windows-core -j "$jobs"
wineserver -k 2>/dev/null || true
trap - EXIT
unset WINEPREFIX

# The release build, its Debian package, and the installed commands on their own.
scripts/package-check.sh
