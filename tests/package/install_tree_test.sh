#!/usr/bin/env bash
# Installs the build into a private DESTDIR under an unusual prefix and checks what lands there.
# Usage: install_tree_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail

build=$1 source=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/window-modes-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=/opt/window-modes-demo-install-test-$$
root=$work/root
tree=$root$prefix

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log"; exit 1; }
[ ! -e "$prefix" ] || fail "the install wrote to $prefix itself, not under DESTDIR"

# Exactly the listed files, and every picture of docs/ beside the README.
{
    cat "$here/installed-files.txt"
    for picture in "$source"/docs/*; do
        echo "share/doc/window-modes-demo/docs/${picture##*/}"
    done
} | LC_ALL=C sort >"$work/expected"
(cd "$tree" 2>/dev/null && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort \
    >"$work/found"
diff -u "$work/expected" "$work/found" >"$work/files.diff" ||
    fail "installed files differ from the expected ones (- missing, + unexpected):
$(tail -n +3 "$work/files.diff")"

# The icons: each PNG has the size its folder promises (width and height from the IHDR chunk).
for png in "$tree"/share/icons/hicolor/*x*/apps/*.png; do
    [ -f "$png" ] || continue
    folder=${png%/apps/*}
    folder=${folder##*/}
    size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$size" = "$folder" ] || fail "${png#"$tree"/} is $size, not $folder"
done

# The menu entry starts the installed executable by name and names the installed icon; its
# window class is the one SDL gives the window (the executable's name).
desktop=$tree/share/applications/window-modes-demo.desktop
entry() { sed -n "s/^$1=//p" "$desktop"; }
exec_name=$(entry Exec | cut -d' ' -f1)
[ -n "$exec_name" ] && [ -x "$tree/bin/$exec_name" ] ||
    fail "Exec=$(entry Exec) is not an installed executable"
icon=$(entry Icon)
[ -f "$tree/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "Icon=$icon has no scalable icon"
[ "$(entry StartupWMClass)" = "$exec_name" ] ||
    fail "StartupWMClass=$(entry StartupWMClass) is not the executable's name $exec_name"

# The metadata: named after its id, pointing at the installed menu entry, the executable and
# pictures that exist, and at the version being built.
metainfo=$(find "$tree/share/metainfo" -name '*.metainfo.xml' 2>/dev/null | head -n 1)
if [ -z "$metainfo" ]; then
    fail "no metainfo file installed"
else
    element() { sed -n "s:.*<$1[^>]*>\(.*\)</$1>.*:\1:p" "$metainfo"; }
    id=$(element id)
    [ "${metainfo##*/}" = "$id.metainfo.xml" ] ||
        fail "the metainfo file ${metainfo##*/} is not named after its id $id"
    [ "$(element launchable)" = "${desktop##*/}" ] ||
        fail "the metainfo launches $(element launchable), not ${desktop##*/}"
    [ "$(element binary)" = "$exec_name" ] ||
        fail "the metainfo provides $(element binary), not $exec_name"
    screenshots=$(element image)
    [ -n "$screenshots" ] || fail "the metainfo has no screenshot"
    for url in $screenshots; do
        [ -f "$tree/share/doc/window-modes-demo/docs/${url##*/}" ] ||
            fail "screenshot $url is not one of the docs' pictures"
    done
    newest=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)
    [ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, not $version"
fi

# The licence: the copyright file puts the program under zlib, with the LICENSE file's text (less
# its copyright line) in its stand-alone licence paragraph, and the metadata says the same.
copyright=$tree/share/doc/window-modes-demo/copyright
licence=$(awk '/^Files: \*$/ { files = 1 } files && /^License:/ { print $2; exit }' "$copyright")
[ "$licence" = Zlib ] || fail "the copyright file puts the program under '$licence', not Zlib"
if [ -n "$metainfo" ]; then
    [ "$(element project_license)" = "$licence" ] ||
        fail "the metainfo's project_license is $(element project_license), not $licence"
fi
awk -v name="$licence" '
    text && /^ / { sub(/^ /, ""); print ($0 == "." ? "" : $0); next }
    text { exit }
    previous == "" && $0 == "License: " name { text = 1 }
    { previous = $0 }' "$copyright" >"$work/licence"
tail -n +3 "$source/LICENSE" | diff -u - "$work/licence" >"$work/licence.diff" ||
    fail "the copyright file's $licence text differs from LICENSE:
$(tail -n +3 "$work/licence.diff")"

# The changelog and the manual page are valid gzip files; the changelog's top entry is this
# version.
for gz in share/doc/window-modes-demo/changelog.gz share/man/man1/window-modes-demo.1.gz; do
    gzip -t "$tree/$gz" 2>/dev/null || fail "$gz is not a valid gzip file"
done
top=$(gzip -dc "$tree/share/doc/window-modes-demo/changelog.gz" 2>/dev/null | head -n 1)
[[ "$top" == "window-modes-demo ($version) "* ]] ||
    fail "the changelog's top entry is '$top', not version $version"

# AppStream's own check of the installed tree: the metadata, and the menu entry it launches.
appstreamcli validate-tree --no-net --strict "$tree" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$work/appstream.log")"

[ "$failures" -eq 0 ] || { echo "$failures failed checks"; exit 1; }
echo "installed tree under $prefix: as expected"
