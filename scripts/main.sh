#!/usr/bin/env bash
# The main job: builds the plug-in, then runs it in our host on a default —
# a generated test signal through a factory program into out/korvast-demo.wav,
# and the response of that program measured through the plug-in.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/install_deps.sh
bash scripts/build.sh linux

program="${KORVAST_PROGRAM:-3}"
host="build/linux/bin/korvast-host"
plugin="build/linux/plugin/korvast.so"
mkdir -p out

"$host" info "$plugin"
"$host" render "$plugin" --gen 5 --program "$program" --out out/korvast-demo.wav
echo "wrote out/korvast-demo.wav (program $program)"
"$host" response "$plugin" --program "$program"
