#!/usr/bin/env bash
# Installs what the tests need, builds, starts a virtual X display and a
# private PulseAudio server with a null sink, runs every test through CTest,
# and stops both again. Exits non-zero when any test fails. The unit tests
# also run as an i386 build (test i386_unit_tests) inside an i386 root made
# from Debian's packages.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests
bash scripts/i386-sysroot.sh arithmetic "$PWD/build-i386-root"
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSAPLAY_I386_ARITHMETIC_ROOT="$PWD/build-i386-root"
cmake --build build-tests

source scripts/test-services.sh
start_test_services
trap stop_test_services EXIT

ctest --test-dir build-tests --output-on-failure --timeout 600 "$@"
