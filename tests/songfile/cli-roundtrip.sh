#!/bin/bash
# skd -> export -> import gives back the same song, for every file of the fuzz
# corpus; files written the way the program writes them come back byte for byte.
# usage: cli-roundtrip.sh STOCHORD_CLI CORPUS_DIR
set -u
cli=$1
corpus=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

canonical=" example-73-bytes.skd conditional-two-tracks.skd full-conditional-notes.skd high-bytes-description.skd only-fa.skd only-fb.skd "

for song in "$corpus"/*.skd; do
    name=$(basename "$song")
    if ! "$cli" export "$song" >"$work/first.json"; then
        echo "FAIL $name: export"; failed=1; continue
    fi
    if ! "$cli" import "$work/first.json" -o "$work/back.skd"; then
        echo "FAIL $name: import"; failed=1; continue
    fi
    "$cli" export "$work/back.skd" >"$work/second.json"
    if ! cmp -s "$work/first.json" "$work/second.json"; then
        echo "FAIL $name: the song changed on the way through JSON"
        diff "$work/first.json" "$work/second.json" | head -20
        failed=1
    fi
    if [[ $canonical == *" $name "* ]] && ! cmp "$song" "$work/back.skd"; then
        echo "FAIL $name: imported bytes differ from the original"; failed=1
    fi
    rm -f "$work/back.skd"
done
exit $failed
