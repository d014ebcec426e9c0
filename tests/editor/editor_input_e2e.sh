#!/usr/bin/env bash
# Korvast's editor under a user's hand: korvast-host opens the editor in a
# real window, xdotool moves, presses and turns the wheel on the X server,
# and the host's report lines say what the plug-in told the host.
#
#   editor_input_e2e.sh HOST PLUGIN CURSOR_PROBE native|wine IDLE_MS...
#
# Runs the whole sequence once per idle interval (the results must not
# depend on how often the host idles), natively also the program menu's,
# which X11 draws in windows of ours (under wine it is the system's). Exits
# 77 (skipped) without a display.
set -euo pipefail
host="$1"
plugin="$2"
probe="$3"
kind="$4"
shift 4
idles=("$@")
[ "${#idles[@]}" -gt 0 ] || idles=(40)
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 77; }
root="$(cd "$(dirname "$0")/../.." && pwd)"

work="$(mktemp -d)"
host_pid=""
cleanup() {
  if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; fi
  exec 4>&- 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- host output"
  tr -d '\r' <"$work/out" 2>/dev/null || true
  echo "--- host errors"
  tr -d '\r' <"$work/err" 2>/dev/null || true
  exit 1
}

# Lines of the host's output already looked at.
seen=0
lines() { tr -d '\r' <"$work/out"; }

# Waits (TRIES times 50 ms, default 5 s) for a line after the ones seen that
# matches the pattern; it and the lines before it count as seen.
expect_line() {
  local pattern="$1" what="$2" tries="${3:-100}"
  for _ in $(seq "$tries"); do
    local found
    found="$(lines | tail -n +"$((seen + 1))" | grep -n -E -m1 -- "$pattern" || true)"
    if [ -n "$found" ]; then
      seen=$((seen + ${found%%:*}))
      return 0
    fi
    sleep 0.05
  done
  fail "$what: no line like /$pattern/"
}

# Every line after the ones seen, matching the pattern (nothing is marked seen).
new_lines() { lines | tail -n +"$((seen + 1))" | grep -E -- "$1" || true; }

start_host() {
  local idle="$1"
  rm -f "$work/in" "$work/out"
  mkfifo "$work/in"
  exec 4<>"$work/in"
  if [ "$kind" = wine ]; then
    bash "$root/scripts/wine_run.sh" "$host" editor "$plugin" --commands --idle-ms "$idle" --seconds 120 \
      <"$work/in" >"$work/out" 2>"$work/err" &
  else
    "$host" editor "$plugin" --commands --idle-ms "$idle" --seconds 120 <"$work/in" >"$work/out" 2>"$work/err" &
  fi
  host_pid=$!
  seen=0
  # wine's first window in a new prefix takes a while
  expect_line '^editor ' "the editor opens" 1200
  read -r _ origin_x origin_y _ < <(lines | grep -m1 '^editor ')
  expect_line '^program 0 ' "the host reports its program"
  sleep 0.5  # the window is mapped and painted
}

stop_host() {
  echo quit >&4
  wait "$host_pid" || fail "the host ended with an error: $(cat "$work/err")"
  host_pid=""
  exec 4>&-
}

# Client pixels of the editor to the screen.
at() { xdotool mousemove "$((origin_x + $1))" "$((origin_y + $2))"; sleep 0.05; }
# What the pointer looks like once the host has idled over the input so far.
pointer() {
  sleep 0.3
  "$probe"
}
shot() { import -window root -crop "$3x$4+$((origin_x + $1))+$((origin_y + $2))" "$5"; }

run_sequence() {
  local idle="$1"
  echo "--- $kind host idling every $idle ms"
  start_host "$idle"

  # A drag of Low Push: 0.1 dB per pixel, the pointer hidden while it lasts
  # and back on the knob's centre after the release, the knob's picture turned.
  shot 117 129 93 93 "$work/before.png"
  at 163 175
  xdotool mousedown 1
  expect_line '^automate 1 .*"0"$' "a press on Low Push sends its value again"
  [ "$(pointer | cut -d' ' -f1)" = hidden ] || fail "the pointer shows during a drag"
  for _ in $(seq 10); do xdotool mousemove_relative -- 0 -1; done
  expect_line '^automate 1 .*"1"$' "ten pixels up give 1 dB"
  xdotool mouseup 1
  [ "$(pointer)" = "visible $((origin_x + 163)) $((origin_y + 175))" ] ||
    fail "after the release the pointer shows on the knob's centre, not: $(pointer)"
  sleep 0.5
  shot 117 129 93 93 "$work/after.png"
  changed="$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)"
  [ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "the knob's picture did not change ($changed)"

  # A fast drag of thirty single pixels on Low Pull: every move counts,
  # however many arrive between two idles.
  at 57 84
  xdotool mousedown 1
  expect_line '^automate 2 .*"0"$' "a press on Low Pull"
  for _ in $(seq 30); do xdotool mousemove_relative -- 0 -1; done
  xdotool mouseup 1
  expect_line '^automate 2 .*"3"$' "thirty pixels give 3 dB"
  at 0 130

  # One wheel notch over Mid Freq at 1000 Hz multiplies it by 1.01.
  echo "param 10=0.117647059" >&4
  sleep 0.2
  at 265 231
  xdotool click 4
  expect_line '^automate 10 .*"1010"$' "a wheel notch up on Mid Freq"
  at 0 130
  [ "$(pointer | cut -d' ' -f1)" = visible ] || fail "the pointer shows again after the wheel's move"

  # A click on the phase switch inverts the phase.
  at 602 82
  xdotool click 1
  expect_line '^automate 14 .*"invert"$' "a click on the phase switch"
  at 0 130

  # A right click on High Freq, then a controller: it binds and drives it.
  at 416 127
  xdotool click 3
  sleep 0.2
  echo "cc 20 127" >&4
  expect_line '^automate 3 .* 1 "1.6E4"$' "the controller after a right click drives High Freq"
  echo "cc 20 0" >&4
  expect_line '^automate 3 .* 0 "2000"$' "the bound controller drives it again"

  stop_host
}

# The mapped top-level windows as "WIDTHxHEIGHT+X+Y", one a line.
top_levels() { xwininfo -root -children | sed -n 's/^ *0x[0-9a-f]* .* \([0-9]*x[0-9]*+[0-9-]*+[0-9-]*\) .*/\1/p'; }

# Waits for a top-level window that the list in the file does not hold.
new_window() {
  for _ in $(seq 40); do
    local found
    found="$(top_levels | grep -v -x -F -f "$1" | head -n 1 || true)"
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# Moves the pointer onto row INDEX of COUNT rows of a menu window.
point_at_row() {
  local geometry="$1" index="$2" count="$3"
  local width="${geometry%%x*}" rest="${geometry#*x}"
  local height="${rest%%+*}" position="${rest#*+}"
  local x="${position%%+*}" y="${position#*+}"
  xdotool mousemove "$((x + width / 2))" "$((y + height * (2 * index + 1) / (2 * count)))"
  sleep 0.4
}

# Pixels of the editor's left part (no readout there) that differ between two shots.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }

run_program_sequence() {
  echo "--- $kind host: the name editor, the about page, the program menu"
  start_host 20

  if [ "$kind" = wine ]; then
    # The system menu, chosen with the pointer: "Mix", second of the eight
    # top-level items, opens its submenu; "Gross Smile" is the third of its twelve.
    top_levels >"$work/windows"
    at 270 100
    xdotool click 3
    local menu
    menu="$(new_window "$work/windows")" || fail "no menu window opened"
    top_levels >"$work/windows"
    point_at_row "$menu" 1 8
    local submenu
    submenu="$(new_window "$work/windows")" || fail "no submenu opened"
    point_at_row "$submenu" 2 12
    xdotool click 1
    expect_line '^program 3 "Mix: Gross Smile"$' "the program menu selects a program"
  fi

  # A double click on the program display, typed text and Enter rename the program.
  at 270 100
  xdotool click --repeat 2 --delay 80 1
  sleep 0.4
  local current
  current="$(lines | grep '^program ' | tail -n 1 | cut -d' ' -f2)"
  # shellcheck disable=SC2046 # one key name per word
  xdotool key --delay 20 End $(printf 'BackSpace %.0s' $(seq 30))
  xdotool type --delay 30 "Mix: Warm"
  xdotool key Return
  expect_line "^program $current \"Mix: Warm\"\$" "the name editor renames the program"

  # A corner click shows the about page, a further click the main page again.
  at 300 240
  sleep 0.5
  shot 0 0 190 262 "$work/main.png"
  at 2 2
  xdotool click 1
  sleep 1.2
  shot 0 0 190 262 "$work/about.png"
  [ "$(differing "$work/main.png" "$work/about.png")" -gt 5000 ] 2>/dev/null || fail "no about page"
  at 300 240
  xdotool click 1
  sleep 0.8
  shot 0 0 190 262 "$work/back.png"
  [ "$(differing "$work/main.png" "$work/back.png")" -eq 0 ] 2>/dev/null || fail "the main page did not come back"

  stop_host
}

# --- The program menu on X11 -------------------------------------------------
# Its panels are the server's mapped override-redirect windows, bottom first.
menus() { "$probe" menus; }
menu_count() { menus | grep -c '^menu ' || true; }
expect_menus() {
  local count="$1" what="$2"
  for _ in $(seq 100); do
    [ "$(menu_count)" = "$count" ] && return 0
    sleep 0.05
  done
  fail "$what: $(menu_count) menu panels shown, not $count"
}
# Onto row INDEX of COUNT rows of open panel LEVEL (1: the top level).
menu_row() { point_at_row "$(menus | grep '^menu ' | sed -n "$1p" | cut -d' ' -f2)" "$2" "$3"; }
grab_is() { [ "$(menus | tail -n 1)" = "grab $1" ] || fail "$2: the pointer and keyboard are not $1"; }
nothing_chosen() {
  sleep 0.3
  local changes
  changes="$(new_lines '^(program|automate) ')"
  [ -z "$changes" ] || fail "$1: $changes"
}
open_menu() {
  at 270 100
  xdotool click 3
  expect_menus 1 "$1"
}

run_menu_sequence() {
  local idle="$1"
  echo "--- the program menu, host idling every $idle ms"
  start_host "$idle"

  # A right click on the program display opens the menu at the pointer with
  # the pointer and the keyboard grabbed; the host's loop runs on meanwhile.
  open_menu "a right click on the program display opens the menu"
  grab_is taken "while the menu is open"
  echo "program 7" >&4
  expect_line '^program 7 ' "the host's command while the menu is open"

  # Resting on Mix opens its submenu; a click on Gross Smile chooses it.
  menu_row 1 1 8
  expect_menus 2 "resting on Mix opens its submenu"
  menu_row 2 2 12
  xdotool click 1
  expect_line '^program 3 "Mix: Gross Smile"$' "a click on Gross Smile"
  expect_menus 0 "the menu closes after a choice"
  grab_is free "after a choice"

  # Press, drag onto Mix and into its submenu, release on Just Colour.
  at 270 100
  xdotool mousedown 3
  expect_menus 1 "a right press opens the menu"
  menu_row 1 1 8
  expect_menus 2 "dragging onto Mix opens its submenu"
  menu_row 2 0 12
  xdotool mouseup 3
  expect_line '^program 1 "Mix: Just Colour"$' "a release on Just Colour"
  expect_menus 0 "the menu closes after a release on an item"

  # Down to Drums, Right into its submenu, Down to Snare, Enter.
  open_menu "the menu opens for the keys"
  xdotool key Down Down Down Right
  expect_menus 2 "Right opens the Drums submenu"
  xdotool key Down Return
  expect_line '^program 14 "Drums: Snare"$' "Enter on Snare"
  expect_menus 0 "the menu closes after Enter"

  # Escape closes the submenu, then the menu, choosing nothing.
  open_menu "the menu opens for Escape"
  xdotool key Down Down Right
  expect_menus 2 "Right opens the Mix submenu"
  xdotool key Escape
  expect_menus 1 "Escape closes the submenu"
  xdotool key Escape
  expect_menus 0 "Escape at the top level closes the menu"
  grab_is free "after Escape"
  nothing_chosen "Escape changed something"

  # A press outside, on Low Pull, closes it; the knob sees nothing of it.
  open_menu "the menu opens for a press outside"
  at 57 84
  xdotool click 1
  expect_menus 0 "a press outside closes the menu"
  grab_is free "after a press outside"
  nothing_chosen "a press outside changed something"

  stop_host
}

for idle in "${idles[@]}"; do
  run_sequence "$idle"
  if [ "$kind" = native ]; then run_menu_sequence "$idle"; fi
done
run_program_sequence
echo "editor input: all passed"
