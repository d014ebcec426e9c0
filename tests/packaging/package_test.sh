#!/usr/bin/env bash
# The Windows package as a user gets it: CPack makes the ZIP, which is
# unpacked and checked (the DLL, the read-me with Windows line ends, and each
# licence text exactly as Debian ships it with what the DLL carries); then
# korvast-host.exe loads the unpacked DLL under wine and must see what it
# sees of the DLL in the build tree.
#
#   package_test.sh BUILD_DIR CPACK HOST_EXE BUILT_DLL WINE_RUN
set -euo pipefail
build="$1"
cpack="$2"
host="$3"
built="$4"
wine_run="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "package_test: $*" >&2; exit 1; }

# Name in the package's licences folder, and the file it comes from.
licences=(
  DSEG-font.txt /usr/share/doc/fonts-dseg/copyright
  stb.txt /usr/share/doc/libstb-dev/copyright
  mingw-w64-runtime.txt /usr/share/doc/mingw-w64-i686-dev/copyright
  gcc-runtime.txt /usr/share/doc/gcc-mingw-w64-i686-posix/copyright
)

"$cpack" --config "$build/CPackConfig.cmake" -B "$work/made" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
zips=("$work"/made/*.zip)
[ "${#zips[@]}" -eq 1 ] && [ -f "${zips[0]}" ] || fail "cpack made no single ZIP: ${zips[*]}"
zip="${zips[0]}"
top="$(basename "$zip" .zip)"
[[ "$top" =~ ^korvast-[0-9]+\.[0-9]+\.[0-9]+-win32$ ]] || fail "unexpected package name $top"

{
  echo "$top/README.txt"
  echo "$top/korvast.dll"
  echo "$top/licences/"
  for ((i = 0; i < ${#licences[@]}; i += 2)); do echo "$top/licences/${licences[i]}"; done
} | sort >"$work/expected"
cmake -E tar tf "$zip" | sort >"$work/listed"
diff -u "$work/expected" "$work/listed" >&2 || fail "the package holds other files than it should"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
unpacked="$work/unpacked/$top"

# Every line of the read-me ends in CR LF; it tells which build this is and
# where the bindings are kept.
readme="$unpacked/README.txt"
if grep -q $'[^\r]$' "$readme" || grep -q '^$' "$readme"; then fail "README.txt has lines without CR LF"; fi
for phrase in "32-bit" 'HKEY_LOCAL_MACHINE\Software\QuorrenTamblin\Korvast' "CC Parameter 0"; do
  grep -qF "$phrase" "$readme" || fail "README.txt does not say '$phrase'"
done

for ((i = 0; i < ${#licences[@]}; i += 2)); do
  name="${licences[i]}"
  tr -d '\r' <"$unpacked/licences/$name" | cmp -s - "${licences[i + 1]}" ||
    fail "licences/$name is not the text of ${licences[i + 1]}"
done
grep -q "OFL-1.1" "$unpacked/licences/DSEG-font.txt" || fail "the display font's licence names no OFL-1.1"

dll="$unpacked/korvast.dll"
objdump="${OBJDUMP:-i686-w64-mingw32-objdump}"
"$objdump" -f "$dll" | grep -q "file format pei-i386" || fail "korvast.dll is not a 32-bit Windows DLL"
"$objdump" -h "$dll" | grep -q '\.debug' && fail "korvast.dll still carries debugging information"
exports="$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')"
for entry in VSTPluginMain main; do
  grep -qE "\] $entry\$" <<<"$exports" || fail "korvast.dll does not export $entry"
done

# The loading host's view: everything but the listing's first line (the path).
look() { bash "$wine_run" "$host" info "Z:$1" | tr -d '\r' | tail -n +2; }
look "$built" >"$work/built.info"
look "$dll" >"$work/packaged.info" || fail "korvast-host.exe could not load the packaged DLL"
[ -s "$work/built.info" ] || fail "korvast-host.exe listed nothing for the built DLL"
diff -u "$work/built.info" "$work/packaged.info" >&2 || fail "the packaged DLL answers differently from the built one"
echo "package_test: $top.zip holds the DLL, its read-me and $((${#licences[@]} / 2)) licence files; the DLL loads under wine"
