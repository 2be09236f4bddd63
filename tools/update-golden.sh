#!/usr/bin/env bash
# Makes the golden frames of the end-to-end tests (tests/e2e/golden/) anew, for a change
# to what the game shows that is meant. Builds as ./test.sh does, runs the headless
# end-to-end tests with MORVANTO_UPDATE_GOLDEN=1 (a frame that is missing or no longer
# matches its golden frame becomes it; frames that still match are left as they are), then
# runs every end-to-end test, the real-window one included, as it normally runs. Look at
# the frames that changed before committing them.
#
#   tools/update-golden.sh [REGEX]    only the tests whose names match REGEX
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DMORVANTO_SANITIZE=ON >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
select=(-L e2e)
if [ $# -gt 0 ]; then select+=(-R "$1"); fi
# A window shows no software cursor, so its pictures never become golden frames.
MORVANTO_UPDATE_GOLDEN=1 ctest "${select[@]}" -E RealWindow --output-on-failure -j"$(nproc)" --timeout 300
ctest "${select[@]}" --output-on-failure -j"$(nproc)" --timeout 300
git -C .. status --short tests/e2e/golden
