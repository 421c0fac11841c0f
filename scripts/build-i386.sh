#!/usr/bin/env bash
# Builds the whole program for i386 from this source and runs its unit and
# gui tests there, on an x86-64 Debian 12 machine, as root:
#
#   bash scripts/build-i386.sh [extra ctest arguments]
#
# The compiler is the machine's multilib g++ (-m32 with SSE2 math, see
# cmake/toolchain-i386.cmake). Qt, GStreamer, PulseAudio and GoogleTest for
# i386 come from an i386 root (build-i386-root) made from Debian's i386
# packages by scripts/i386-sysroot.sh; Qt's moc, rcc and uic are the 64-bit
# ones. This kernel cannot start i386 programs by itself (and has no
# binfmt_misc), so every i386 program runs under qemu-i386 inside that root.
# At the end the i386 program itself is started on the virtual display and
# must show its main window.
set -euo pipefail
cd "$(dirname "$0")/.."

root="$PWD/build-i386-root-full"
build="$PWD/build-i386"

bash scripts/install-deps.sh --tests
bash scripts/i386-sysroot.sh full "$root"

# --fresh: flags from the toolchain file are read only into a new cache.
cmake --fresh -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-i386.cmake" -DTESSAPLAY_I386_ROOT="$root"
cmake --build "$build" -j2

echo "== i386 program"
file -L "$build/TessaplayDevo"

source scripts/test-services.sh
start_test_services
trap stop_test_services EXIT

# GStreamer's plug-in scanner is a separate i386 program, which the kernel
# cannot start: scan inside the test process instead.
export GST_REGISTRY_FORK=no

echo "== i386 unit and gui tests (under qemu-i386)"
status=0
ctest --test-dir "$build" --output-on-failure -L 'unit|gui' "$@" || status=$?

echo "== i386 program on the virtual display (under qemu-i386)"
qemu-i386 -L "$root" "$build/TessaplayDevo" >"$build/program.log" 2>&1 &
program=$!
window=
for _ in $(seq 600); do
  window=$(xdotool search --pid "$program" --name 'lite version' 2>/dev/null | head -1) && [[ -n "$window" ]] && break
  sleep 0.1
done
if [[ -n "$window" ]]; then
  echo "main window: $(xdotool getwindowname "$window")"
else
  echo "the i386 program showed no main window"
  cat "$build/program.log"
  status=1
fi
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true

if ((status == 0)); then
  echo "i386 build: all unit and gui tests passed and the program starts"
else
  echo "i386 build: FAILED"
fi
exit "$status"
