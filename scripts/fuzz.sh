#!/usr/bin/env bash
# A short libFuzzer run over the package readers and the wizard manifest:
# scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/install-deps.sh
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

for target in quillstep_package quillstep_expansion quillstep_data_file quillstep_advert_page tarnwick_viewer \
              wizard_manifest; do
  work=build-fuzz/corpus-$target
  mkdir -p "$work"
  cp -n fuzz/corpus/$target/* "$work"/ 2>/dev/null || true
  "build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 "$work"
done
