#!/usr/bin/env bash
# Installs what is missing, builds and starts the game on the sample content.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/morvanto --content content "$@"
