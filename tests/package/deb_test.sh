#!/usr/bin/env bash
# Checks the Debian package's control fields and files against what the program needs.
# Usage: deb_test.sh DEB_DIR SOURCE_DIR VERSION
set -euo pipefail

debs=("$1"/*.deb)
source=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one package in $1"; exit 1; }
deb=${debs[0]}
work=$(mktemp -d /tmp/window-modes-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
field() { dpkg-deb --field "$deb" "$1"; }

[ "$(field Package)" = window-modes-demo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] ||
    fail "Maintainer: '$(field Maintainer)' is not 'Name <address>'"
[ "$(field Description | wc -l)" -ge 3 ] ||
    fail "Description: a summary without a long description: $(field Description)"

# Read from the executable by dpkg-shlibdeps: SDL2 at the version that brought
# SDL_SetWindowMouseRect, and the C library; nothing the build alone needs.
depends=$(field Depends)
for needed in 'libsdl2-2.0-0 (>= 2.0.18)' 'libc6 (>= '; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends: '$depends' lacks '$needed'"
done
[[ "$depends" != *-dev* ]] || fail "Depends: '$depends' names a development package"

# The same files as an install under /usr.
{
    sed 's|^|usr/|' "$here/installed-files.txt"
    for picture in "$source"/docs/*; do
        echo "usr/share/doc/window-modes-demo/docs/${picture##*/}"
    done
} | LC_ALL=C sort >"$work/expected"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' |
    LC_ALL=C sort >"$work/found"
diff -u "$work/expected" "$work/found" >"$work/files.diff" ||
    fail "the package's files differ from the expected ones (- missing, + unexpected):
$(tail -n +3 "$work/files.diff")"

[ "$failures" -eq 0 ] || { echo "$failures failed checks"; exit 1; }
echo "${deb##*/}: as expected"
