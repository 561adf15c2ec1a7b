# Sourced by the scripts that need a display of their own: Xvfb, with openbox managing it.
#   xdisplay_start WORK_FOLDER WIDTHxHEIGHT
# exports DISPLAY (QT_QPA_PLATFORM and WAYLAND_DISPLAY unset); fails, saying why, when Xvfb does
# not start. It and whatever the caller adds to the array pids are ended by xdisplay_stop, last first.
pids=()

xdisplay_stop() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null || true
        wait "${pids[$i]}" 2>/dev/null || true
    done
}

xdisplay_start() {
    local work=$1 size=$2
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "${size}x24" 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY

    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
}
