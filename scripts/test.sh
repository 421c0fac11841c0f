#!/usr/bin/env bash
# Installs what the tests need, builds, starts a virtual X display and a
# private PulseAudio server with a null sink, runs every test through CTest,
# and stops both again. Exits non-zero when any test fails. The unit tests
# also run as an i386 build (test i386_unit_tests) inside an i386 root made
# from Debian's packages. Then the unit and media tests run once more, built
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan): any
# memory error or undefined behaviour fails them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests
bash scripts/i386-sysroot.sh arithmetic "$PWD/build-i386-root"
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSAPLAY_I386_ARITHMETIC_ROOT="$PWD/build-i386-root"
cmake --build build-tests
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAPLAY_SANITIZE=ON
cmake --build build-asan --target unit_and_media_tests

source scripts/test-services.sh
start_test_services
trap stop_test_services EXIT

status=0
ctest --test-dir build-tests --output-on-failure --timeout 600 "$@" || status=$?
# Labels given on the command line narrow this run too (several -L must all
# match). The sanitizer options are in the tests' environment.
ctest --test-dir build-asan --output-on-failure --timeout 900 -L 'unit|media' "$@" || status=$?
exit "$status"
