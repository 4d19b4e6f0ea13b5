#!/usr/bin/env bash
# Fails when the plug-in needs a library of Qt, FluidSynth, JACK or ALSA, or
# shows the host more than its one entry point.
set -euo pipefail
so=$1
needed=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "$needed"
if grep -Ei 'qt|fluidsynth|jack|asound|sndfile|glib|pulse' <<<"$needed"; then
    echo "the plug-in links a library it must not" >&2
    exit 1
fi
exported=$(nm -D --defined-only "$so" | awk '$2 == "T" { print $3 }')
if [ "$exported" != lv2_descriptor ]; then
    echo "functions exported beside lv2_descriptor:" $exported >&2
    exit 1
fi
