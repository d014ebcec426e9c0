#!/usr/bin/env bash
# Writes docs/program-menu.png: the Linux editor on an X server of its own
# with the program menu open, the Mix submenu beside it, program 3 checked
# and the pointer on Subtle Smile. Everything but the editor and the menu's
# panels is left transparent.
#
#   bash scripts/menu_screenshot.sh [OUT.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/program-menu.png}"
build="$root/build/linux"
[ -x "$build/bin/korvast-host" ] || bash "$root/scripts/build.sh" linux

work="$(mktemp -d)"
xvfb_pid=""
host_pid=""
cleanup() {
  if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  exec 4>&- 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/own_xvfb.sh"
start_own_xvfb "$work"

mkfifo "$work/in"
exec 4<>"$work/in"
"$build/bin/korvast-host" editor "$build/plugin/korvast.so" --commands --seconds 60 <"$work/in" >"$work/out" &
host_pid=$!
for _ in $(seq 100); do grep -q '^editor ' "$work/out" && break; sleep 0.05; done
read -r _ x y width height < <(grep -m1 '^editor ' "$work/out")
echo "program 3" >&4
sleep 1  # the readout's fade has run out

probe="$build/tests/editor/x11_cursor_probe"
# The panels as "X Y WIDTH HEIGHT", bottom first.
panels() { "$probe" menus | sed -n 's/^menu \([0-9]*\)x\([0-9]*\)+\([0-9-]*\)+\([0-9-]*\)$/\3 \4 \1 \2/p'; }
wait_panels() { for _ in $(seq 100); do [ "$(panels | wc -l)" -ge "$1" ] && return 0; sleep 0.05; done; return 1; }
# Rows of 22 pixels below 4 of border and padding (src/editor/menu_look.cpp).
row() { read -r px py _ < <(panels | sed -n "$1p"); xdotool mousemove "$((px + 40))" "$((py + 4 + 22 * $2 + 11))"; }

xdotool mousemove "$((x + 270))" "$((y + 100))" click 3
wait_panels 1 || { echo "menu_screenshot.sh: the menu did not open" >&2; exit 1; }
row 1 1
wait_panels 2 || { echo "menu_screenshot.sh: the Mix submenu did not open" >&2; exit 1; }
row 2 3
sleep 0.5

import -window root "$work/screen.png"
# The editor and each panel on a transparent canvas just large enough.
right=$((x + width))
bottom=$((y + height))
pieces=("$x $y $width $height")
while read -r px py pw ph; do
  pieces+=("$px $py $pw $ph")
  right=$((px + pw > right ? px + pw : right))
  bottom=$((py + ph > bottom ? py + ph : bottom))
done < <(panels)
args=(-size "$((right - x))x$((bottom - y))" xc:none)
for piece in "${pieces[@]}"; do
  read -r px py pw ph <<<"$piece"
  args+=(\( "$work/screen.png" -crop "${pw}x${ph}+${px}+${py}" +repage \) -geometry "+$((px - x))+$((py - y))"
    -composite)
done
convert "${args[@]}" "$out"
echo "quit" >&4
wait "$host_pid" || true
host_pid=""
echo "wrote $out"
