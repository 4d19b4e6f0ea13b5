#!/bin/bash
# The command-line companion on files that cannot be songs, on saves stopped
# by the file size limit, and on links as output names. Every refusal is
# prompt (a FIFO must not block), one line on stderr, exit status 1, and
# leaves no file beside the target.
# usage: cli-file-bounds.sh STOCHORD_CLI CORPUS_DIR
set -u
cli=$1
corpus=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }
# Generous: a blocked read is what is being caught, not a slow one.
run() { timeout 120 "$cli" "$@"; }

mkfifo "$work/fifo.skd"
mkdir "$work/folder.skd"
truncate -s $((64 * 1024 * 1024 + 1)) "$work/huge.skd"

# name|file|what stderr must say
refusals=(
    "FIFO with no writer|$work/fifo.skd|not a regular file"
    "directory|$work/folder.skd|not a regular file"
    "endless device|/dev/zero|not a regular file"
    "one byte over 64 MiB|$work/huge.skd|larger than any song file"
)
for row in "${refusals[@]}"; do
    IFS='|' read -r name file reason <<<"$row"
    for command in show generate; do
        if [[ $command == show ]]; then
            run show "$file" >"$work/out" 2>"$work/err"
        else
            run generate "$file" -o "$work/out.mid" >"$work/out" 2>"$work/err"
        fi
        status=$?
        [[ $status == 1 ]] || fail "$command of a $name: status $status"
        grep -q "$reason" "$work/err" || fail "$command of a $name: $(head -c 200 "$work/err")"
        [[ $(wc -l <"$work/err") == 1 ]] || fail "$command of a $name: not one line on stderr"
        [[ ! -s $work/out && ! -e $work/out.mid ]] || fail "$command of a $name wrote output"
    done
done

# Standard input may be a pipe, but no endless one.
timeout 120 "$cli" show - </dev/zero >"$work/out" 2>"$work/err"
status=$?
[[ $status == 1 ]] && grep -q "larger than any song file" "$work/err" ||
    fail "show of an endless standard input: status $status, $(head -c 200 "$work/err")"

# import is bounded too: a named file must be a regular one (a device is
# refused before reading), an endless standard input is refused at the bound,
# and a FIFO with no writer is refused at once.
timeout 120 "$cli" import /dev/zero -o "$work/zero.skd" 2>"$work/err"
status=$?
[[ $status == 1 && ! -e $work/zero.skd ]] && grep -q "not a regular file" "$work/err" ||
    fail "import of an endless file: status $status, $(head -c 200 "$work/err")"
timeout 120 "$cli" import - -o "$work/zero.skd" </dev/zero 2>"$work/err"
status=$?
[[ $status == 1 && ! -e $work/zero.skd ]] && grep -q "larger than any song file" "$work/err" ||
    fail "import of an endless standard input: status $status, $(head -c 200 "$work/err")"
timeout 120 "$cli" import "$work/fifo.skd" -o "$work/fifo-out.skd" 2>"$work/err"
status=$?
[[ $status != 124 && $status != 0 && ! -e $work/fifo-out.skd ]] ||
    fail "import of a FIFO with no writer: status $status"

# A song of 200 tracks is some 13 KB, well past a 1 KB file size limit.
{
    printf '{"mode": "random", "tracks": ['
    for ((i = 1; i <= 200; i++)); do
        ((i > 1)) && printf ','
        printf '{"description": "Track %d", "startMeasure": 1, "endMeasure": 4, "patch": 0, "channel": 1,' "$i"
        printf ' "tempo": 120, "timeSigNumerator": 4, "timeSigDenominator": 4, "octave": 2, "volume": 80,'
        printf ' "noteTable": [{"from": 255, "to": 24, "weight": 50}], "rhythmTable": [{"from": 255, "to": 2, "weight": 99}]}'
    done
    printf ']}\n'
} >"$work/big.json"

# SIGXFSZ is ignored: the write fails, is reported, the old file stays, no temporary file is left.
mkdir "$work/limited"
printf 'old song' >"$work/limited/song.skd"
(ulimit -f 1 && exec timeout 120 "$cli" import "$work/big.json" -o "$work/limited/song.skd") 2>"$work/err"
status=$?
[[ $status == 1 ]] || fail "import past the file size limit: status $status (a signal gives 128 + its number)"
[[ -s $work/err ]] || fail "import past the file size limit said nothing"
[[ $(cat "$work/limited/song.skd") == "old song" ]] || fail "import past the file size limit changed the old file"
[[ $(ls -A "$work/limited") == song.skd ]] || fail "import past the file size limit left: $(ls -A "$work/limited")"

# Links as the output name stay links.
mkdir "$work/links"
cd "$work/links" || exit 1
ln -s real.skd dangling.skd
ln -s missing/real.skd nowhere.skd
ln -s loop-b.skd loop-a.skd
ln -s loop-a.skd loop-b.skd
run import "$work/big.json" -o dangling.skd 2>"$work/err" || fail "import through a dangling link: $(cat "$work/err")"
[[ -L dangling.skd && -s real.skd ]] || fail "import through a dangling link did not write through it"
for link in nowhere loop-a; do
    run import "$work/big.json" -o $link.skd 2>"$work/err"
    status=$?
    [[ $status == 1 ]] || fail "import to $link.skd: status $status"
    [[ -L $link.skd ]] || fail "import to $link.skd replaced the link"
done
[[ $(ls -A | sort | tr '\n' ' ') == "dangling.skd loop-a.skd loop-b.skd nowhere.skd real.skd " ]] ||
    fail "links left: $(ls -A)"

exit $failed
