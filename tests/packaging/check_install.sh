#!/bin/bash
# What `cmake --install` puts where: both manual pages (clean roff, every
# subcommand of stochord-cli described, the version of the programs), the PNG
# icons at their sizes beside the scalable one, and an AppStream description
# that `appstreamcli validate` accepts without the network; the plug-in's
# bundle in lib/lv2.
# usage: check_install.sh BUILD_DIR STOCHORD_CLI [STOCHORD]
set -u
build=$1
cli=$2
desktop=${3:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL cmake --install"; exit 1; }
man1=$prefix/share/man/man1
version=$("$cli" --version | sed 's/^stochord-cli //')

pages=(stochord-cli)
[[ -n $desktop ]] && pages+=(stochord)
for page in "${pages[@]}"; do
    file=$man1/$page.1
    [[ -f $file ]] || { fail "not installed: share/man/man1/$page.1"; continue; }
    warnings=$(groff -man -ww -z -Tutf8 "$file" 2>&1)
    [[ -z $warnings ]] || fail "$page.1: groff says: $warnings"
    head -1 "$file" | grep -q "\"Stochord $version\"" || fail "$page.1: not marked with version $version"
done

# Every subcommand has its entry under COMMANDS, and --take and --draws are explained.
text=$(MANWIDTH=200 man -l "$man1/stochord-cli.1" 2>/dev/null)
commands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z]\+\) .*/\1/p')
[[ -n $commands ]] || fail "stochord-cli --help lists no commands"
for command in $commands; do
    sed -n '/^COMMANDS/,/^OPTIONS/p' <<<"$text" | grep -q "^       $command " ||
        fail "stochord-cli.1 does not describe '$command'"
done
for section in TAKES "EXIT STATUS"; do
    grep -q "^$section" <<<"$text" || fail "stochord-cli.1 has no $section section"
done

if [[ -n $desktop ]]; then
    icons=$prefix/share/icons/hicolor
    [[ -f $icons/scalable/apps/stochord.svg ]] || fail "not installed: the scalable icon"
    for size in 16 32 48 64 128 256; do
        png=$icons/${size}x${size}/apps/stochord.png
        [[ -f $png ]] || { fail "not installed: the ${size}px icon"; continue; }
        # The PNG signature, then the IHDR chunk with width and height.
        header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
        want=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
        [[ $header == "$want" ]] || fail "${size}px icon: header $header"
    done

    metainfo=$prefix/share/metainfo/org.stochord.Stochord.metainfo.xml
    if [[ ! -f $metainfo ]]; then
        fail "not installed: the AppStream metainfo"
    elif command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$metainfo" >"$prefix/validate.txt" 2>&1 ||
            fail "appstreamcli validate: $(cat "$prefix/validate.txt")"
        grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo: no release $version"
        grep -q '<launchable type="desktop-id">stochord.desktop</launchable>' "$metainfo" &&
            [[ -f $prefix/share/applications/stochord.desktop ]] || fail "metainfo: the desktop entry it names"
    else
        echo "appstreamcli is not installed: the metainfo is not validated"
    fi
fi
# The plug-in's bundle, where the build made one: its three files, and the
# plug-in found there by a host's loader.
if [[ -d $build/lib/lv2/stochord.lv2 ]]; then
    bundle=$prefix/lib/lv2/stochord.lv2
    for file in manifest.ttl stochord.ttl stochord.so; do
        [[ -f $bundle/$file ]] || fail "not installed: lib/lv2/stochord.lv2/$file"
    done
    if command -v lv2info >/dev/null; then
        LV2_PATH=$prefix/lib/lv2 lv2info urn:stochord:generator 2>/dev/null | grep -q 'Name: *Stochord' ||
            fail "lv2info does not find the installed plug-in"
    fi
fi
exit $failed
