#!/bin/sh
# The program's start without a display and with bad arguments, and what
# `cmake --install` puts where. Usage: check_program.sh STOCHORD BUILD_DIR
set -u
program=$1
build=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
rc=$?
[ "$rc" -eq 1 ] || fail "no display: exit $rc, want 1"
[ "$out" = "stochord: no display found: set DISPLAY or WAYLAND_DISPLAY, or run with QT_QPA_PLATFORM=offscreen" ] ||
    fail "no display: said '$out'"

out=$(QT_QPA_PLATFORM=offscreen "$program" --bogus 2>&1)
rc=$?
[ "$rc" -eq 2 ] || fail "unknown option: exit $rc, want 2"
printf '%s\n' "$out" | grep -qx "usage: stochord \[SONG.skd\]" || fail "unknown option: no usage line in '$out'"

out=$("$program" --help 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "--help: exit $rc"
[ "$out" = "usage: stochord [SONG.skd]" ] || fail "--help: said '$out'"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for file in bin/stochord share/stochord/stochord.hlp share/applications/stochord.desktop \
    share/mime/packages/stochord.xml share/icons/hicolor/scalable/apps/stochord.svg; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
grep -qx "Exec=stochord %f" "$prefix/share/applications/stochord.desktop" || fail "desktop entry: Exec"
grep -qx "MimeType=application/x-stochord-song;" "$prefix/share/applications/stochord.desktop" ||
    fail "desktop entry: MimeType"
grep -q '<glob pattern="\*.skd"/>' "$prefix/share/mime/packages/stochord.xml" || fail "mime type: glob"

# The window comes up without FluidSynth and the libraries behind it: the
# program loads its sound module once the window is shown.
if readelf -d "$program" | grep "(NEEDED)" | grep -q fluidsynth; then
    fail "stochord itself needs libfluidsynth"
fi
if [ -f "$(dirname "$program")/stochord-sound.so" ]; then
    [ -n "$(find "$prefix" -path "*/stochord/stochord-sound.so")" ] || fail "not installed: the sound module"
fi

[ "$failures" -eq 0 ] && echo "all program checks passed"
exit "$failures"
