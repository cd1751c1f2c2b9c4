#!/usr/bin/env bash
# Configuring without the X11 and XRandR headers stops and names the packages to install, unless
# the guard of SDL's X11 mode switch is left out by name, which configuring then says loudly;
# with the headers the guard is built in. The headers are hidden from CMake's search by ignoring
# the folder that holds them.
#   x11_guard_configure_test.sh SOURCE_DIR SDL2_DIR XRANDR_INCLUDE_DIR
set -euo pipefail
source=$1 sdl=$2 headers=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# case name, arguments to cmake (words), whether configuring succeeds, what its output says
# (- for nothing to look for), whether the program's units get the guard
while IFS='|' read -r name arguments configures says guarded; do
    build=$work/$name
    # shellcheck disable=SC2086 # the arguments are words
    if cmake -G "Unix Makefiles" -S "$source" -B "$build" -DBUILD_TESTS=OFF -DSDL2_DIR="$sdl" \
        ${arguments//@headers@/$headers} >"$work/$name.log" 2>&1; then
        configured=yes
    else
        configured=no
    fi
    log=$(tr -s ' \n' ' ' <"$work/$name.log")
    flags=$build/CMakeFiles/program_units.dir/flags.make
    if grep -qs WINDOW_MODES_X11 "$flags"; then has_guard=yes; else has_guard=no; fi
    if [ "$configured" != "$configures" ]; then
        echo "$name: configured: $configured, expected $configures"
        tail -n 20 "$work/$name.log"
        failures=$((failures + 1))
    elif [ "$says" != - ] && ! grep -qF "$says" <<<"$log"; then
        echo "$name: the output does not say \"$says\":"
        cat "$work/$name.log"
        failures=$((failures + 1))
    elif [ "$configured" = yes ] && [ "$has_guard" != "$guarded" ]; then
        echo "$name: the guard built in: $has_guard, expected $guarded"
        failures=$((failures + 1))
    fi
done <<'CASES'
with-headers||yes|-|yes
without-headers|-DCMAKE_IGNORE_PATH=@headers@|no|install libx11-dev libxrandr-dev (Debian, Ubuntu)|-
without-headers-opted-out|-DCMAKE_IGNORE_PATH=@headers@ -DX11_MODE_SWITCH_GUARD=OFF|yes|Building WITHOUT the X11 mode-switch guard|no
with-headers-opted-out|-DX11_MODE_SWITCH_GUARD=OFF|yes|Building WITHOUT the X11 mode-switch guard|no
CASES
[ "$failures" -eq 0 ]
