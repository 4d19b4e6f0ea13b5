#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

# Every C++ file as .clang-format lays it out; the first that differs fails the run.
if [ -d .git ]; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
else
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
fi
cmake --preset debug -DSTOCHORD_TESTS=ON >/dev/null
cmake --build --preset debug
export QT_QPA_PLATFORM=offscreen
ctest --preset debug -j "$(nproc)" --timeout 600

# The core again with clang, as the fuzz build makes it, and a short run of
# each fuzz target from its checked-in corpus (copied: the fuzzer adds its
# finds to the first directory it is given). -max_len holds every state of the
# song file reader (a mode byte and three tracks of 66 bytes plus 3 a table
# entry, one entry in each table), a MIDI file of three short tracks and a JSON
# song of two tracks; longer inputs only slow the run down.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --test-dir build/fuzz -j "$(nproc)" --output-on-failure --timeout 600
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fuzz() { # NAME CORPUS MAX_LEN SECONDS
    mkdir "$work/$1"
    cp "tests/fuzz/$2"/* "$work/$1"/
    echo "fuzzing $1 for $4 s"
    build/fuzz/tests/fuzz/"$1"_fuzzer -max_total_time="$4" -max_len="$3" -print_final_stats=1 \
        -artifact_prefix=build/fuzz/"$1"- "$work/$1" 2>&1 | tail -n 12
}
fuzz songfile corpus 256 20
fuzz generator generator-corpus 256 10
fuzz songjson songjson-corpus 2048 10
fuzz smf smf-corpus 512 10
