#!/bin/bash
# stochord-cli starts without the sound and picture libraries: none of them is
# among the libraries it needs, and the commands that use them are done by the
# full program, which it finds beside itself. Both list the same commands in
# the same words.
# usage: light-program.sh STOCHORD_CLI [STOCHORD_CLI_FULL]
set -u
cli=$1
full=${2:-}
failed=0
fail() { echo "FAIL $*"; failed=1; }

needed=$(readelf -d "$cli" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ -n $needed ]] || fail "readelf lists no libraries for $cli"
for heavy in fluidsynth jack asound SDL2 glib cairo rsvg png pulse sndfile; do
    grep -q "$heavy" <<<"$needed" && fail "stochord-cli needs lib$heavy: $(tr '\n' ' ' <<<"$needed")"
done

if [[ -n $full ]]; then
    [[ $(dirname "$full") == $(dirname "$cli") ]] || fail "the full program is not beside stochord-cli"
    diff <("$cli" --help) <("$full" --help) >/dev/null || fail "stochord-cli and $full list their commands differently"
    # A sound command's own help comes from the full program, through stochord-cli.
    "$cli" play --help | grep -q -- "--take" || fail "stochord-cli play --help does not show play's words"
fi
exit $failed
