#!/usr/bin/env bash
# Configuring against an SDL2 older than the oldest the program accepts stops with a message that
# names both versions; the oldest itself and newer ones get past it. Each SDL here is a stand-in:
# a CMake package of that version whose SDL2::SDL2 is an empty target.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A stand-in SDL2 package of the given version, as SDL's own CMake build installs one.
sdl_package() {
    local version=$1 dir=$work/sdl-$1
    mkdir -p "$dir"
    echo 'add_library(SDL2::SDL2 INTERFACE IMPORTED)' >"$dir/SDL2Config.cmake"
    cat >"$dir/SDL2ConfigVersion.cmake" <<VERSION
set(PACKAGE_VERSION $version)
set(PACKAGE_VERSION_COMPATIBLE TRUE)
VERSION
    echo "$dir"
}

failures=0
# version, whether configuring gets past SDL
while read -r version accepted; do
    dir=$(sdl_package "$version")
    if cmake -S "$source" -B "$work/build-$version" -DBUILD_TESTS=OFF -DSDL2_DIR="$dir" \
        >"$work/log-$version" 2>&1; then
        configured=yes
    else
        configured=no
    fi
    if [ "$configured" != "$accepted" ]; then
        echo "SDL2 $version: configured: $configured, expected $accepted"
        tail -n 20 "$work/log-$version"
        failures=$((failures + 1))
    elif [ "$accepted" = no ] &&
        ! tr -s ' \n' ' ' <"$work/log-$version" |
            grep -qF "needs SDL2 2.0.18 or newer, not SDL2 $version (in $dir)"; then
        echo "SDL2 $version: refused without naming both versions:"
        cat "$work/log-$version"
        failures=$((failures + 1))
    fi
done <<'CASES'
2.0.14 no
2.0.17 no
2.0.18 yes
2.0.20 yes
2.26.5 yes
CASES
[ "$failures" -eq 0 ]
