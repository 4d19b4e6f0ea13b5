#!/bin/bash
# "-" stands for standard input where a file is read and for standard output
# where one is written, and gives the same bytes as a named file; no file
# called "-" is ever made. A file without tracks is named as such.
# usage: standard-streams.sh STOCHORD_CLI CORPUS_DIR
set -u
cli=$(realpath "$1")
corpus=$(realpath "$2")
song=$corpus/conditional-two-tracks.skd
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "FAIL $*"; failed=1; }

# same NAME NAMED_COMMAND STREAM_COMMAND: both must succeed with the same bytes,
# NAMED_COMMAND writing to named.out, STREAM_COMMAND to its standard output.
same() {
    local name=$1
    rm -f named.out
    bash -c "$2" || { fail "$name: the named-file form failed"; return; }
    bash -c "$3" >stream.out || { fail "$name: the stream form failed"; return; }
    cmp -s named.out stream.out || fail "$name: standard output differs from the file"
    [[ -s stream.out ]] || fail "$name: nothing written"
}

"$cli" export "$song" -o song.json || fail "export -o"
has_sound=yes
"$cli" render --help | grep -q "not in this build" && has_sound=

same "show -" "'$cli' show '$song' >named.out" "'$cli' show - <'$song'"
same "export -" "'$cli' export '$song' >named.out" "'$cli' export - <'$song'"
same "export -o -" "'$cli' export '$song' -o named.out" "'$cli' export '$song' -o -"
same "generate -o -" "'$cli' generate '$song' -o named.out --take 2" "'$cli' generate '$song' -o - --take 2"
same "generate - -o -" "'$cli' generate '$song' -o named.out" "'$cli' generate - -o - <'$song'"
same "import - -o -" "cp '$song' named.out" "'$cli' import - -o - <song.json"
if [[ -n $has_sound ]]; then
    same "render -o -" "'$cli' render '$song' -o named.out" "'$cli' render '$song' -o - | cat"
fi
[[ ! -e - ]] || fail "a file named '-' was made"

# A file that holds no track: show, generate and render refuse it in words;
# export still converts it (an empty song is a song) but says so.
no_tracks=("show /etc/passwd" "generate /etc/passwd -o x.mid" "show -")
[[ -n $has_sound ]] && no_tracks+=("render /etc/passwd -o x.wav")
for words in "${no_tracks[@]}"; do
    # shellcheck disable=SC2086 # the words are meant to split
    "$cli" $words </dev/null >out 2>err
    status=$?
    where=${words#* }
    where=${where%% *}
    [[ $where == - ]] && where="standard input"
    expected="stochord-cli ${words%% *}: $where holds no song tracks: is it a .skd song file?"
    [[ $status == 1 && ! -s out && $(cat err) == "$expected" ]] || fail "$words: status $status, '$(cat err)'"
done
[[ ! -e x.mid && ! -e x.wav ]] || fail "a song without tracks left an output file"
"$cli" export "$corpus/empty.skd" >out 2>err || fail "export of an empty song failed"
grep -q '"tracks": \[\]' out && grep -q "holds no song tracks" err || fail "export of an empty song: $(cat err)"
exit $failed
