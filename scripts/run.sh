#!/usr/bin/env bash
# Builds the program (Release) and starts it on the current desktop; files
# named after it are added to the list and the first opens as a table.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSAPLAY_BUILD_TESTS=OFF
cmake --build build-release
exec ./build-release/TessaplayDevo "$@"
