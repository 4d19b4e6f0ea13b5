#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
export QT_QPA_PLATFORM=offscreen
ctest --preset debug -j "$(nproc)" --timeout 600

# The core again with clang, as the fuzz build makes it, and a short fuzz run
# of the song file reader and of the MIDI file reader, each from its checked-in
# corpus (copied: the fuzzer adds its finds to the first directory it is given).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --test-dir build/fuzz -j "$(nproc)" --output-on-failure --timeout 600
corpus=$(mktemp -d)
smf_corpus=$(mktemp -d)
trap 'rm -rf "$corpus" "$smf_corpus"' EXIT
cp tests/fuzz/corpus/* "$corpus"/
build/fuzz/tests/fuzz/songfile_fuzzer -max_total_time=20 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ "$corpus" 2>&1 | tail -n 12
cp tests/fuzz/smf-corpus/* "$smf_corpus"/
build/fuzz/tests/fuzz/smf_fuzzer -max_total_time=20 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ "$smf_corpus" 2>&1 | tail -n 12

