# Where the benchmarks run, for bench/run and bench/profile (sourced by
# both): an X server of their own, and the two settings in which start-up is
# measured on it.
#
# bare: an X server and nothing else. The session bus address names a socket
#   that does not exist, so no program finds a bus, and none starts one of
#   its own (libdbus would otherwise "autolaunch" a bus through dbus-launch
#   on X, where dbus-x11 is installed).
# desktop: what every desktop session runs beside its programs: a session
#   bus (a private dbus-daemon --session) and the accessibility bus on it
#   (at-spi-bus-launcher --launch-immediately, as the desktops' autostart
#   entry starts it). The launcher starts the accessibility bus at once and
#   names it on the root window (AT_SPI_BUS), where Qt finds it and turns
#   its accessibility on.

atspiLauncher=/usr/libexec/at-spi-bus-launcher
desktopPids=()
desktopSavedRuntimeDir=
xvfbPid=

# Starts Xvfb, on display $2 when given, or else on a free one that Xvfb
# picks itself, and sets DISPLAY; $1 is a folder of the run's own. Returns 1
# with Xvfb's messages if it does not answer.
startXvfb() {
    local dir=$1 display=${2:-}
    local args=(-screen 0 1024x768x24 -dpi 96 -noreset -nolisten tcp)
    if [ -n "$display" ]; then
        Xvfb "$display" "${args[@]}" >"$dir/xvfb.log" 2>&1 &
        xvfbPid=$!
        export DISPLAY=$display
        for _ in $(seq 100); do
            xdpyinfo >/dev/null 2>&1 && break
            sleep 0.1
        done
    else
        Xvfb -displayfd 1 "${args[@]}" >"$dir/display" 2>"$dir/xvfb.log" &
        xvfbPid=$!
        for _ in $(seq 100); do
            [ -s "$dir/display" ] && break
            sleep 0.1
        done
        export DISPLAY=:$(head -n 1 "$dir/display")
    fi
    xdpyinfo >/dev/null 2>&1 && return 0
    echo "bench: Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    return 1
}

# Ends the Xvfb that startXvfb started.
stopXvfb() {
    if [ -n "$xvfbPid" ]; then
        kill "$xvfbPid" 2>/dev/null || true
        wait "$xvfbPid" 2>/dev/null || true
    fi
    xvfbPid=
}

# Sets the environment of the bare setting; $1 is a folder of the run's own.
settingBare() {
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$1/no-session-bus
    unset AT_SPI_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
}

# Starts the desktop setting's buses, with their sockets in folder $1, and
# sets the environment that leads programs to them. Returns 1 with a
# message if they do not start.
settingDesktopStart() {
    local dir=$1
    mkdir -p "$dir/runtime"
    chmod 700 "$dir/runtime"
    desktopSavedRuntimeDir=${XDG_RUNTIME_DIR-unset}
    export XDG_RUNTIME_DIR=$dir/runtime
    unset AT_SPI_BUS_ADDRESS
    command -v dbus-daemon >/dev/null && [ -x "$atspiLauncher" ] || {
        echo "bench: the desktop setting needs dbus-daemon and $atspiLauncher (Debian: dbus, at-spi2-core)" >&2
        return 1
    }
    dbus-daemon --session --fork --address="unix:dir=$dir" \
        --print-address=3 --print-pid=4 3>"$dir/bus-address" 4>"$dir/bus-pid" || return 1
    desktopPids+=("$(cat "$dir/bus-pid")")
    export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus-address")
    "$atspiLauncher" --launch-immediately >"$dir/at-spi.log" 2>&1 </dev/null &
    desktopPids+=("$!")
    for _ in $(seq 100); do
        xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix: && return 0
        sleep 0.1
    done
    echo "bench: the accessibility bus did not start" >&2
    cat "$dir/at-spi.log" >&2
    return 1
}

# Ends what settingDesktopStart started, the launcher first: it takes its
# accessibility bus, and the root window's AT_SPI_BUS, with it. The
# environment is left to the next setting.
settingDesktopStop() {
    local i
    for ((i = ${#desktopPids[@]} - 1; i >= 0; i--)); do
        kill "${desktopPids[i]}" 2>/dev/null || true
        wait "${desktopPids[i]}" 2>/dev/null || true
    done
    desktopPids=()
    case $desktopSavedRuntimeDir in
        '') ;;
        unset) unset XDG_RUNTIME_DIR ;;
        *) export XDG_RUNTIME_DIR=$desktopSavedRuntimeDir ;;
    esac
    desktopSavedRuntimeDir=
    for _ in $(seq 50); do
        xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix: || return 0
        sleep 0.1
    done
}
