#!/bin/bash
# Every subcommand answers --help on stdout with status 0; both programs answer
# --version (the desktop one without a display); unusable words give one line
# on stderr, status 2 and nothing on stdout.
# usage: help-and-usage.sh STOCHORD_CLI [STOCHORD]
set -u
cli=$1
desktop=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

# run WORDS...: status in $status, streams in $work/out and $work/err
run() {
    "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
}

commands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z]\+\) .*/\1/p')
[[ $commands == *generate* && $commands == *show* ]] || fail "--help lists no commands: '$commands'"
for command in $commands; do
    for flag in --help -h; do
        run "$cli" "$command" "$flag"
        [[ $status == 0 && -s $work/out && ! -s $work/err ]] || fail "$command $flag: status $status"
        grep -q "^Usage: stochord-cli $command " "$work/out" || fail "$command $flag: no usage line"
    done
done

# Takes are explained where they are used (render and play only in builds with sound).
take_commands=generate
"$cli" render --help | grep -q "not in this build" || take_commands+=" render play"
for command in $take_commands; do
    "$cli" "$command" --help | grep -q -- "--take K" || fail "$command --help does not explain --take"
    "$cli" "$command" --help | grep -q -- "--draws N" || fail "$command --help does not explain --draws"
done

run "$cli" --version
[[ $status == 0 && $(cat "$work/out") =~ ^stochord-cli\ [0-9]+\.[0-9]+ ]] || fail "--version: '$(cat "$work/out")'"
if [[ -n $desktop ]]; then
    run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$desktop" --version
    [[ $status == 0 && $(cat "$work/out") =~ ^stochord\ [0-9]+\.[0-9]+ ]] ||
        fail "stochord --version without a display: status $status, '$(cat "$work/out" "$work/err")'"
fi

# Unusable words: "words|name of the command in the message" (empty: the program's own).
song=$work/song.skd
printf '\xfb\xfc' >"$song"
cases=(
    "|"
    "bogus|"
    "--bogus|"
    "show|show"
    "show $song $song|show"
    "generate $song|generate"
    "generate $song -o|generate"
    "generate $song -o $work/x.mid --take 0|generate"
    "generate $song -o $work/x.mid --take two|generate"
    "generate $song -o $work/x.mid --draws -1|generate"
    "generate $song -o $work/x.mid --seed 4|generate"
    "render $song -o $work/x.wav --take 1000001|render"
    "play|play"
    "play $song -o $work/x.mid|play"
    "play $song --take 0|play"
    "import $song|import"
    "export|export"
    "learn|learn"
    "learn $song|learn"
    "learn $song -o|learn"
    "learn $song $song -o $work/x.skd|learn"
)
for c in "${cases[@]}"; do
    words=${c%|*}
    name=${c#*|}
    prefix="stochord-cli${name:+ $name}: "
    # shellcheck disable=SC2086 # the words are meant to split
    run "$cli" $words
    lines=$(wc -l <"$work/err")
    if [[ $status != 2 || -s $work/out || $lines != 1 || $(cat "$work/err") != "$prefix"* ]]; then
        fail "'$words': status $status, $lines lines: $(cat "$work/err")"
    fi
done
[[ ! -e $work/x.mid && ! -e $work/x.wav && ! -e $work/x.skd ]] || fail "a refused command wrote its output"
exit $failed
