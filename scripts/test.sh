#!/usr/bin/env bash
# Installs what the tests need, builds, starts a virtual X display and a
# private PulseAudio server with a null sink, runs every test through CTest,
# and stops both again. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-tests

source scripts/test-services.sh
start_test_services
trap stop_test_services EXIT

ctest --test-dir build-tests --output-on-failure --timeout 600 "$@"
