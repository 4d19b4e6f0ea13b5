#!/bin/bash
# Every subcommand that prints its result fails with status 1 and says so when
# standard output cannot take it (a full disk), instead of reporting success.
# usage: full-output.sh STOCHORD_CLI CORPUS_DIR
set -u
cli=$1
song=$2/conditional-two-tracks.skd
failed=0
[[ -w /dev/full ]] || { echo "no /dev/full here"; exit 0; }

cases=(
    "--help"
    "--version"
    "generate --help"
    "preset uniform 10 20"
    "show $song"
    "export $song"
    "generate $song -o -"
    "stats $song"
    "stats $song --json"
    "roll $song -o -"
)
for words in "${cases[@]}"; do
    # shellcheck disable=SC2086 # the words are meant to split
    "$cli" $words >/dev/null || { echo "FAIL $words: status $? on a writable output"; failed=1; }
    # shellcheck disable=SC2086
    err=$("$cli" $words 2>&1 >/dev/full)
    status=$?
    if [[ $status != 1 || $err != *"write"* ]]; then
        echo "FAIL $words >/dev/full: status $status, '$err'"
        failed=1
    fi
done
exit $failed
