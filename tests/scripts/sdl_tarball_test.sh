#!/usr/bin/env bash
# scripts/sdl-tarball takes SDL's release tarball from the first place that has it: the folder
# SDL_TARBALLS names, shared/sdl/ beside the checkout, the cache, then the release address,
# whose download lands in the cache; one that holds another version is refused, and with no copy
# and no answer from the address it ends with status 3. Each case runs a copy of the script in a
# checkout of its own, with small fake tarballs, a mirror on file:// for the release address and
# a closed local port for an unreachable one.
#   sdl_tarball_test.sh SCRIPTS_DIR
set -euo pipefail
scripts=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wanted=2.0.20

# A tarball as SDL's unpacks, SDL2-2.0.20/, whose SDL_version.h says the version given.
fake_tarball() {
    local path=$1 inside=$2 tree
    tree=$(mktemp -d "$work/tree.XXXXXX")
    mkdir -p "$tree/SDL2-$wanted/include" "$(dirname "$path")"
    IFS=. read -r major minor patch <<<"$inside"
    printf '#define SDL_MAJOR_VERSION   %s\n#define SDL_MINOR_VERSION   %s\n#define SDL_PATCHLEVEL      %s\n' \
        "$major" "$minor" "$patch" >"$tree/SDL2-$wanted/include/SDL_version.h"
    tar -czf "$path" -C "$tree" "SDL2-$wanted"
}

failures=0 cases=0
fail() {
    echo "$1: $2"
    [ ! -s "$3" ] || sed 's/^/    /' "$3"
    failures=$((failures + 1))
}

# case, the places that hold the tarball (none: empty), the version inside it, exit status, the
# place whose copy it prints (- for none)
while IFS='|' read -r name places inside status from; do
    cases=$((cases + 1))
    root=$work/case-$cases
    mkdir -p "$root/checkout/scripts"
    cp "$scripts/sdl-tarball" "$scripts/install-packages" "$root/checkout/scripts/"
    declare -A path=(
        [tarballs]=$root/tarballs/SDL2-$wanted.tar.gz
        [shared]=$root/shared/sdl/SDL2-$wanted.tar.gz
        [cache]=$root/cache/sdl-releases/SDL2-$wanted.tar.gz
        [mirror]=$root/mirror/release-$wanted/SDL2-$wanted.tar.gz
    )
    for place in ${places//,/ }; do
        fake_tarball "${path[$place]}" "$inside"
    done
    releases=http://127.0.0.1:9
    [[ ,$places, != *,mirror,* ]] || releases=file://$root/mirror
    got=0
    SDL_TARBALLS=$root/tarballs WINDOW_MODES_CACHE=$root/cache SDL_RELEASES_URL=$releases \
        bash "$root/checkout/scripts/sdl-tarball" "$wanted" >"$root/out" 2>"$root/err" || got=$?
    if [ "$got" != "$status" ]; then
        fail "$name" "exit status $got, expected $status" "$root/err"
    elif [ "$from" != - ] && [ "$(cat "$root/out")" != "$(readlink -f "${path[$from]}")" ]; then
        fail "$name" "printed \"$(cat "$root/out")\", expected the copy in $from" "$root/err"
    elif [ "$from" = - ] && [ -s "$root/out" ]; then
        fail "$name" "printed \"$(cat "$root/out")\", expected nothing" "$root/err"
    elif [ "$status" = 3 ] && [ "$(wc -l <"$root/err")" != 1 ]; then
        fail "$name" "expected one line on why it has no tarball" "$root/err"
    elif [ "$status" != 0 ] && [ -n "$(ls -A "$root/cache/sdl-releases" 2>/dev/null)" ]; then
        fail "$name" "left files in the cache: $(ls -A "$root/cache/sdl-releases")" "$root/err"
    fi
done <<CASES
the user's folder first|tarballs,shared,cache,mirror|$wanted|0|tarballs
shared beside the checkout before the cache|shared,cache,mirror|$wanted|0|shared
a download from before, with no answer from the address|cache|$wanted|0|cache
downloaded into the cache|mirror|$wanted|0|cache
nowhere and no answer from the address||$wanted|3|-
a copy of another version|shared|2.0.18|1|-
a download of another version|mirror|2.0.18|1|-
CASES
[ "$failures" -eq 0 ]
