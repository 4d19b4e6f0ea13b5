#!/bin/bash
# --key-names on show and stats: MIDI key 60 named C5 (the default), C4 or C3
# in every key name; any other word is one line on stderr and status 2.
# usage: key-names.sh STOCHORD_CLI SONG (a song whose first track starts at MIDI 60)
set -u
cli=$1
song=$2
failed=0
fail() { echo "FAIL $*"; failed=1; }

for case in ":C5 3, E5 2" "c5:C5 3, E5 2" "c4:C4 3, E4 2" "C3:C3 3, E3 2"; do
    word=${case%%:*}
    want=${case#*:}
    words=()
    [[ -n $word ]] && words=(--key-names "$word")
    "$cli" show "$song" "${words[@]}" | grep -q "notes: $want" || fail "show ${words[*]}: no '$want'"
    first=${want%% *}
    "$cli" stats "$song" "${words[@]}" | grep -q "^ *$first " || fail "stats ${words[*]}: no row $first"
done

for command in show stats; do
    err=$("$cli" "$command" "$song" --key-names d4 2>&1 >/dev/null)
    status=$?
    [[ $status == 2 && $(wc -l <<<"$err") == 1 && $err == *"needs c5, c4 or c3, not 'd4'"* ]] ||
        fail "$command --key-names d4: status $status, '$err'"
done
exit $failed
