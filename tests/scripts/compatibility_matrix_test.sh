#!/usr/bin/env bash
# scripts/compatibility-matrix --check-wayland on small fixtures: a tree's Wayland results are
# compared, cell by cell and note by note, with the columns of the compositors that ran, whatever
# other columns the document has and however its notes are numbered.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One lane's results: compositor, then per step "outcome note".
lane() {
    local file=$1 name=$2
    shift 2
    printf 'wm\t%s\nsdl\tSDL 2.32.4\n' "$name" >"$file"
    local labels=(start minimum A M W F E "Page Down" "Page Up" W Tab "Tab again" Escape)
    for n in $(seq 1 13); do
        local outcome=pass note=
        if [ "$n" -le "$#" ]; then
            outcome=${!n%%:*}
            note=${!n#*:}
            [ "$note" = "${!n}" ] && note=
        fi
        printf '%d\t%s\t%s\t%s\tseen\n' "$n" "${labels[n - 1]}" "$outcome" "$note" >>"$file"
    done
}

# A document whose one Wayland section is rendered from the given results folder.
document_from() {
    {
        echo "# fixture"
        bash "$script" --render "$1" Wayland
    } >"$work/doc.md"
}

# The check that expect runs: the Wayland one on ran/, unless another is named.
checking=(--check-wayland "$work/ran")
check() {
    COMPATIBILITY_DOCUMENT=$work/doc.md bash "$script" "${checking[@]}" >/dev/null 2>&1
}

failures=0
expect() {
    local want=$1 why=$2
    if check; then got=pass; else got=fail; fi
    if [ "$got" != "$want" ]; then
        echo "FAILED: $why: the check said $got, expected $want" >&2
        failures=$((failures + 1))
    fi
}

mkdir -p "$work/ran" "$work/all" "$work/other"
lane "$work/ran/01-sway.tsv" "sway 1.7" pass "by-design:no maximize"
cp "$work/ran/01-sway.tsv" "$work/all/"
# mutter's column first among the notes: its note is 1, sway's 2, unlike in sway's results alone.
lane "$work/all/00-mutter.tsv" "mutter 43.8" "known:a fault of mutter's"

document_from "$work/all"
expect pass "a column that did not run (mutter) and notes numbered otherwise"

document_from "$work/ran"
expect pass "the same columns"

lane "$work/other/01-sway.tsv" "sway 1.7" pass "by-design:no maximize" pass pass pass pass \
    "known:stretched"
document_from "$work/other"
expect fail "a step the document holds as known that ran right"

lane "$work/other/01-sway.tsv" "sway 1.7" pass "by-design:sway maximizes nothing"
document_from "$work/other"
expect fail "the same mark with another note"

lane "$work/other/01-sway.tsv" "sway 1.8" pass "by-design:no maximize"
document_from "$work/other"
expect fail "another version of the compositor that ran"

echo "# fixture" >"$work/doc.md"
expect fail "no section for the SDL that ran"

# The Xwayland lanes' section of the same SDL is a section of its own: each check compares its
# own lanes' results with its own section.
mkdir -p "$work/xwayland"
lane "$work/xwayland/01-sway.tsv" "sway 1.7" pass "known:held at the window's edges"
{
    echo "# fixture"
    bash "$script" --render "$work/ran" Wayland
    bash "$script" --render "$work/xwayland" Xwayland
} >"$work/doc.md"
expect pass "the Wayland section beside an Xwayland one"
checking=(--check-xwayland "$work/xwayland")
expect pass "the Xwayland section beside a Wayland one"
{
    echo "# fixture"
    bash "$script" --render "$work/ran" Wayland
} >"$work/doc.md"
expect fail "no Xwayland section, only the Wayland one of the same SDL"

# Two versions of one compositor are two columns: where the Debian 13 root was not to be had, sway
# 1.10's column stays as it was, whatever it says, and sway 1.7's alone is compared.
mkdir -p "$work/both"
cp "$work/xwayland/01-sway.tsv" "$work/both/"
lane "$work/both/04-sway-1.10.tsv" "sway 1.10" pass "known:lost at times"
{
    echo "# fixture"
    bash "$script" --render "$work/both" Xwayland
} >"$work/doc.md"
expect pass "sway 1.10's column beside sway 1.7's, which alone ran"
lane "$work/xwayland/04-sway-1.10.tsv" "sway 1.10" pass pass
expect fail "sway 1.10 ran, and its step 2 is right where the document holds it as known"

exit "$failures"
