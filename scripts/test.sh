#!/usr/bin/env bash
# Checks the formatting, then builds and runs every test: the core, platform
# and GUI tests (the GUI ones under xvfb-run), the fuzz corpus replay, then the
# core again under AddressSanitizer and UBSan, and last the release build with
# its Debian package, used as an installed program would be.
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

# The release build, its Debian package, and the installed commands on their own.
scripts/package-check.sh
