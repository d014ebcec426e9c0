#!/usr/bin/env bash
# The README's program pictures are the plug-in's: scripts/plot_responses.sh
# measures every program afresh into a temporary folder and draws it; the
# numbers must match the committed docs/responses/responses.dat (to 0.01 dB),
# a picture must exist for every program, and the README must show each
# program's picture under the program's own name.
#
#   response_figures_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
root="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KORVAST_CONFIG_DIR="$work/config"
mkdir -p "$KORVAST_CONFIG_DIR"
docs="$root/docs/responses"
readme="$root/README.md"

fail() { echo "response_figures_test: $*" >&2; exit 1; }
stale() { fail "$* -- run: bash scripts/plot_responses.sh"; }

KORVAST_BUILD="$build" bash "$root/scripts/plot_responses.sh" "$work/fresh" >/dev/null

awk -v tolerance=0.01 '
  FNR == 1 { file++ }
  file == 1 { fresh[FNR] = $0; freshLines = FNR; next }
  {
    if (FNR > freshLines) { print "committed data has more lines than a fresh run"; bad = 1; exit }
    n = split(fresh[FNR], f, " ")
    if ($0 ~ /^#/ || NF == 0 || fresh[FNR] ~ /^#/) {
      if ($0 != fresh[FNR]) { print "line " FNR ": \"" $0 "\" is now \"" fresh[FNR] "\""; bad = 1 }
      next
    }
    if (NF != n || $1 != f[1]) { print "line " FNR ": other frequencies or channels"; bad = 1; next }
    for (i = 2; i <= NF; i++) {
      d = $i - f[i]
      if (d > tolerance || -d > tolerance) { print "line " FNR ": " $0 " measures " fresh[FNR] " now"; bad = 1; next }
    }
  }
  END { if (!bad && FNR != freshLines) { print "committed data has fewer lines than a fresh run"; bad = 1 } exit bad }
' "$work/fresh/responses.dat" "$docs/responses.dat" >"$work/differences" ||
  { head -n 20 "$work/differences" >&2; stale "docs/responses/responses.dat no longer matches the plug-in"; }

# One picture per program, fresh and committed, and no other.
count="$(grep -c '^# program ' "$work/fresh/responses.dat")"
[ "$count" -gt 0 ] || fail "the fresh run measured no program"
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }
for folder in "$work/fresh" "$docs"; do
  [ "$(find "$folder" -name 'program-*.png' | wc -l)" -eq "$count" ] || stale "$folder has not exactly $count pictures"
done
for ((i = 0; i < count; i++)); do
  picture="$(printf 'program-%02d.png' "$i")"
  for folder in "$work/fresh" "$docs"; do
    [ -f "$folder/$picture" ] || stale "$folder/$picture is missing"
    [ "$(head -c 8 "$folder/$picture" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$folder/$picture is no PNG"
    [ "$(png_size "$folder/$picture")" = 320x150 ] || fail "$folder/$picture is not 320 x 150 pixels"
  done
  # The README shows it with the program's name as its caption: the name as
  # the plug-in lists it (up to 23 characters), its category left out.
  listed="$(sed -n "s/^# program $i \"\(.*\)\"\$/\1/p" "$work/fresh/responses.dat")"
  name="${listed#*: }"
  caption="$(grep -o "!\[[^]]*\](docs/responses/$picture)" "$readme" | sed 's/^!\[\(.*\)\](.*$/\1/' || true)"
  [ -n "$caption" ] || fail "README.md does not show docs/responses/$picture"
  [ "$(wc -l <<<"$caption")" -eq 1 ] || fail "README.md shows docs/responses/$picture more than once"
  [[ "$caption" == "$name"* ]] || fail "README.md calls program $i \"$caption\"; the plug-in lists \"$listed\""
done
echo "response_figures_test: $count programs measured afresh match docs/responses and the README"
