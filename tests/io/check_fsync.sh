#!/bin/bash
# A saved song reaches the disk before it replaces the old file: the new
# file's bytes are synced, then renamed over the target, then the folder is
# synced so the rename itself lasts. Watched with strace on the real system
# calls, which the unit tests replace by a recording fake, for every command
# that writes a song file.
# usage: check_fsync.sh STOCHORD_CLI SONG.skd
set -u
cli=$1
song=$2
command -v strace >/dev/null || { echo "strace is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" export "$song" -o "$work/song.json" || { echo "FAIL export"; exit 1; }
"$cli" generate "$song" -o "$work/take.mid" || { echo "FAIL generate"; exit 1; }

# what the command writes | its words, OUT standing for the output
commands=(
    "out.skd|import $work/song.json -o OUT"
    "out.skd|learn $work/take.mid -o OUT"
)
failed=0
for entry in "${commands[@]}"; do
    name=${entry%%|*}
    words=${entry#*|}
    target="$work/$name"
    rm -f "$target" "$work/trace"
    # An old file is there to be replaced, as in a save over a song.
    printf 'old' >"$target"
    # LeakSanitizer cannot run under ptrace; the save itself is what is watched.
    # shellcheck disable=SC2086
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        strace -f -o "$work/trace" -e trace=openat,open,fsync,fdatasync,rename,renameat,renameat2 \
        "$cli" ${words/OUT/$target}
    status=$?
    if [[ $status != 0 ]]; then
        if grep -q "PTRACE\|Operation not permitted" "$work/trace" 2>/dev/null; then
            echo "strace may not trace here: skipped"
            exit 77
        fi
        echo "FAIL ${words%% *} under strace: status $status"
        failed=1
        continue
    fi
    awk -v target="$target" -v folder="$work" -v hidden="/.$name." '
        # openat(AT_FDCWD, "/path/.out.skd.123-0.tmp", O_WRONLY|O_CREAT|O_EXCL..., 0666) = 3
        /open(at)?\(/ && /O_CREAT/ && index($0, hidden) { tmp = $0; sub(/.*= /, "", tmp); tmpfd = tmp; step = 1; next }
        step == 1 && $0 ~ "fsync\\(" tmpfd "\\) += 0" { step = 2; next }
        step == 2 && /rename/ && index($0, "\"" target "\"") && / = 0$/ { step = 3; next }
        step == 3 && /open(at)?\(/ && /O_DIRECTORY/ && index($0, "\"" folder "\"") { d = $0; sub(/.*= /, "", d); dirfd = d; next }
        step == 3 && dirfd != "" && $0 ~ "fsync\\(" dirfd "\\) += 0" { step = 4 }
        END { print step }
    ' "$work/trace" >"$work/step"
    what=${words%% *}
    case $(cat "$work/step") in
    4) continue ;;
    0) echo "FAIL $what: the new file was not written beside the target" ;;
    1) echo "FAIL $what: the new file was not synced before the rename" ;;
    2) echo "FAIL $what: the new file was not renamed over the target" ;;
    3) echo "FAIL $what: the folder was not synced after the rename" ;;
    esac
    sed 's/^/trace: /' "$work/trace" | grep -v '\.so\|/proc\|/sys\|/etc\|/usr' | tail -20
    failed=1
done
exit $failed
