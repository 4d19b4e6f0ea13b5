#!/bin/bash
# show prints the song as a person reads it; import refuses bad JSON with exit
# status 2, a message naming track and field, and no output file.
# usage: cli-commands.sh STOCHORD_CLI CORPUS_DIR
set -u
cli=$1
corpus=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

# show
expected='Mode: conditional
Track 1: measures 1-8, channel 2, patch 40 "Violin          ", tempo 120, metre 4/4, octave 0, volume 80, "Melody"
  notes from C3: D3 10, E3 20
  notes from D3: C3 5
  lengths from quarter: quarter 50, eighth 30
  lengths from eighth: quarter 40
Track 2: measures 1-8, channel 3, patch 33 "Elec Bass (finger)", tempo 90, metre 3/8, octave -2, volume 80, "Bass"
  notes from C2: C2 1
  lengths from half: half 1'
actual=$("$cli" show "$corpus/conditional-two-tracks.skd")
[[ $? == 0 && $actual == "$expected" ]] || { fail "show"; diff <(echo "$expected") <(echo "$actual"); }

"$cli" show "$work/absent.skd" 2>"$work/err"
status=$?
[[ $status == 1 ]] && grep -q "File cannot be opened" "$work/err" || fail "show of a missing file: status $status"

# import errors
"$cli" export "$corpus/conditional-two-tracks.skd" >"$work/song.json" || fail "export"
sed '0,/"tempo": 90/s//"tempo": 70000/' "$work/song.json" >"$work/tempo.json"
printf '{"mode": "random", "tracks": [' >"$work/malformed.json"

for bad in tempo malformed; do
    "$cli" import "$work/$bad.json" -o "$work/$bad.skd" 2>"$work/err"
    status=$?
    [[ $status == 2 ]] || fail "import $bad: status $status"
    [[ ! -e $work/$bad.skd ]] || fail "import $bad left an output file"
done
"$cli" import "$work/tempo.json" -o "$work/tempo.skd" 2>&1 | grep -q 'tracks\[1\]\.tempo: 70000 is out of range 0\.\.65535' ||
    fail "import error does not name track and field"

# a refused import leaves an existing output file as it was
printf 'keep me' >"$work/existing.skd"
"$cli" import "$work/tempo.json" -o "$work/existing.skd" 2>/dev/null
[[ $(cat "$work/existing.skd") == "keep me" ]] || fail "refused import touched the existing file"

# a path that cannot be read as a file is a failure of the work, said in one
# line; a named one that is no regular file is refused before reading (a FIFO
# with no writer would wait forever)
mkfifo "$work/pipe.json"
for from in named stdin fifo; do
    expected="not a regular file"
    [[ $from == stdin ]] && expected="Problem encountered while reading file"
    if [[ $from == named ]]; then
        "$cli" import "$work" -o "$work/dir.skd" 2>"$work/err"
    elif [[ $from == fifo ]]; then
        timeout 60 "$cli" import "$work/pipe.json" -o "$work/dir.skd" 2>"$work/err"
    else
        "$cli" import - -o "$work/dir.skd" <"$work" 2>"$work/err"
    fi
    status=$?
    [[ $status == 1 && $(wc -l <"$work/err") == 1 ]] && grep -q "$expected" "$work/err" ||
        fail "import of a directory ($from): status $status, $(head -c 200 "$work/err")"
    [[ ! -e $work/dir.skd ]] || fail "import of a directory ($from) left an output file"
done

# arguments
"$cli" import "$work/song.json" 2>/dev/null
[[ $? == 2 ]] || fail "import without -o"
"$cli" import - -o "$work/stdin.skd" <"$work/song.json" && cmp -s "$work/stdin.skd" "$corpus/conditional-two-tracks.skd" ||
    fail "import from standard input"
exit $failed
