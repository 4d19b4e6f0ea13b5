#!/usr/bin/env bash
# Installs what building and running needs, builds the optimised programs
# (without the tests) and starts the desktop program, or shows the
# command-line companion's help in a build without windows.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake --preset release -DSTOCHORD_TESTS=OFF >/dev/null
cmake --build --preset release

if [ -x build/release/app/stochord ]; then
    exec build/release/app/stochord "$@"
fi
exec build/release/cli/stochord-cli --help
