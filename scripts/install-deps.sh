#!/usr/bin/env bash
# Installs the Debian packages that are missing, through sudo when not root.
#   install-deps.sh run    what building and running the programs needs
#   install-deps.sh test   that, and the test toolchain (the default)
#   install-deps.sh list run|test   prints a set's packages, one a line
set -euo pipefail

what=${1:-test}

# Building the programs, and what they need at run time: Qt, FluidSynth with
# a General MIDI SoundFont, a font for Qt and for the roll's PNG pictures to
# draw with, librsvg and cairo for those pictures; JACK and ALSA for the
# MIDI output (jackd2 and libjack-jackd2-dev go in the same apt command: jackd2
# alone replaces the JACK library libfluidsynth-dev came with and removes it);
# the LV2 headers for the plug-in; and what the README's commands for users
# call: man for the manual pages, the
# MIME and desktop database updates after installing, aplay for a rendered
# take on a pipe; libsndfile, through which FluidSynth's file renderer writes
# WAV, FLAC and Ogg Vorbis (it comes with FluidSynth; named because export
# needs it); Link and asio (both header-only) to join a Link session.
run_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libxcb1-dev
    libfluidsynth-dev libsndfile1 timgm6mb-soundfont fonts-dejavu-core
    nlohmann-json3-dev libcli11-dev
    librsvg2-dev libcairo2-dev
    jackd2 libjack-jackd2-dev libasound2-dev
    ableton-link-dev libasio-dev
    lv2-dev
    man-db shared-mime-info desktop-file-utils alsa-utils
)

# The tests and their independent checkers: clang and its sanitizer runtime
# for the fuzz build, GoogleTest and Google Benchmark, MIDI readers and sox
# (with libsox-fmt-all to read Ogg Vorbis back),
# an X server with xdotool and ImageMagick for screenshots, a sound server,
# the accessibility bus with its Python client (the screen-reader test),
# Orca with speech-dispatcher and a window manager (what a screen reader speaks),
# JSON Schema, AppStream and manual page checkers; ip (iproute2) for the Link
# tests' network namespace of their own, LinkHut (ableton-link-utils) as the
# other peer of one; lilv for the plug-in's test host, sord_validate, jalv,
# the LV2 example bundles beside ours, and Ardour, the DAW the plug-in is
# tried in.
test_packages=(
    clang libclang-rt-14-dev clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    python3-mido python3-jsonschema midicsv sox libsox-fmt-all
    xvfb xauth xdotool
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus
    orca speech-dispatcher openbox
    pulseaudio pulseaudio-utils
    appstream groff-base man-db imagemagick strace iproute2 ableton-link-utils
    liblilv-dev lilv-utils jalv sordi lv2-examples ardour
)

listing=
if [ "$what" = list ]; then
    listing=1
    what=${2:-test}
fi

case $what in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 [list] run|test" >&2
    exit 2
    ;;
esac

if [ -n "$listing" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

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
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Missing: ${missing[*]}" >&2
        echo "$0: installing them needs root: run this script as root, or install sudo (apt-get install sudo, as root) and allow your user to use it." >&2
        exit 1
    fi
    sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
