#!/usr/bin/env bash
# Builds the program's benchmark (Release) and runs it on the offscreen
# platform with a private PulseAudio server (null sink) and a virtual X
# display, then stops both. Arguments go to tessaplay_bench, e.g. --json, or
# --platform offscreen,xcb to play into real windows on that display too.
# The clips are generated once into $TESSAPLAY_BENCH_CLIPS (default
# build-bench/clips) and reused by later runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSAPLAY_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target tessaplay_bench

source scripts/test-services.sh
start_test_services
trap stop_test_services EXIT

QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  build-bench/bench/tessaplay_bench --clips "${TESSAPLAY_BENCH_CLIPS:-$PWD/build-bench/clips}" "$@"
