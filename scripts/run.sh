#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

if [ -x build/release/app/stochord ]; then
    exec build/release/app/stochord "$@"
fi
exec build/release/cli/stochord-cli --help
