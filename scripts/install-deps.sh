#!/usr/bin/env bash
# Installs the Debian packages that are missing, through sudo when not root.
#   install-deps.sh run    what building and running the programs needs
#   install-deps.sh test   that, and the test toolchain (the default)
set -euo pipefail

what=${1:-test}

# Building the programs, and what they need at run time: Qt, FluidSynth with
# a General MIDI SoundFont, a font for Qt and for the roll's PNG pictures to
# draw with, librsvg and cairo for those pictures.
run_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libxcb1-dev
    libfluidsynth-dev timgm6mb-soundfont fonts-dejavu-core
    nlohmann-json3-dev libcli11-dev
    librsvg2-dev libcairo2-dev
)

# The tests and their independent checkers: clang and its sanitizer runtime
# for the fuzz build, GoogleTest and Google Benchmark, MIDI readers and sox,
# an X server with xdotool, a sound server, JSON Schema, AppStream and manual
# page checkers.
test_packages=(
    clang libclang-rt-14-dev clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    python3-mido python3-jsonschema midicsv sox
    xvfb xauth xdotool
    pulseaudio pulseaudio-utils
    appstream groff-base man-db
)

case $what in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
