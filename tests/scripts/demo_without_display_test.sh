#!/usr/bin/env bash
# scripts/demo without a display: the user sees the program's own line alone, not libwayland's
# about XDG_RUNTIME_DIR from SDL's probe of its Wayland driver, and the program's exit status;
# where the user names the Wayland driver, libwayland's line is theirs to see. The demo runs in a
# checkout of its own whose build is the built program, with the build steps stubbed.
#   demo_without_display_test.sh SCRIPTS_DIR PROGRAM
set -euo pipefail
scripts=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/checkout/scripts" "$work/checkout/build/release" "$work/bin"
cp "$scripts/demo" "$work/checkout/scripts/"
ln -s "$program" "$work/checkout/build/release/window-modes-demo"
printf '#!/bin/sh\nexit 0\n' >"$work/checkout/scripts/install-packages"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
chmod +x "$work/bin/cmake"

failures=0
# case, the environment beside no display (words), exit status, a regular expression that the
# whole of standard error matches
while IFS='|' read -r name environment status says; do
    got=0
    # shellcheck disable=SC2086 # the environment is words
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
        PATH="$work/bin:$PATH" $environment bash "$work/checkout/scripts/demo" \
        >/dev/null 2>"$work/err" || got=$?
    if [ "$got" != "$status" ] || ! tr '\n' '~' <"$work/err" | grep -qxE "$says"; then
        echo "$name: exit status $got (expected $status), standard error:"
        sed 's/^/    /' "$work/err"
        echo "    expected to match: $says (~ ends a line)"
        failures=$((failures + 1))
    fi
done <<'CASES'
no runtime folder||1|window-modes-demo: no display to open a window on~
a runtime folder that is no path|XDG_RUNTIME_DIR=run|1|window-modes-demo: no display to open a window on~
Wayland named|SDL_VIDEODRIVER=wayland|1|.*XDG_RUNTIME_DIR.*~window-modes-demo: .*~
CASES
[ "$failures" -eq 0 ]
