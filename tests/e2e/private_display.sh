# Sourced by the session scripts: start_private_display LABEL SCRATCH starts
# an Xvfb that picks a free display and says which, waits for it, exports
# DISPLAY and leaves the server's process id in display_pid.
start_private_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$2/display" >/dev/null 2>&1 &
    display_pid=$!
    i=0
    while [ ! -s "$2/display" ]; do
        [ $i -lt 300 ] || { echo "$1: Xvfb did not start" >&2; exit 1; }
        sleep 0.1
        i=$((i + 1))
    done
    DISPLAY=:$(cat "$2/display")
    export DISPLAY
}
