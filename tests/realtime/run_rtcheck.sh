#!/usr/bin/env bash
# Runs a command with the real-time checker preloaded and judges its report:
#   run_rtcheck.sh <checker.so> clean|dirty <command> [arguments...]
# clean: the command passes, the checker saw audio-thread calls and no event.
# dirty: the checker saw at least one event (proof that it sees what it should).
set -uo pipefail
checker="$1"
expect="$2"
shift 2
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
KORVAST_RTCHECK_REPORT="$report" LD_PRELOAD="$checker" "$@" >/dev/null
status=$?
if [ ! -s "$report" ]; then
  echo "no report from the checker (status $status)" >&2
  exit 1
fi
cat "$report"
read -r _ calls events < <(head -n 1 "$report" | tr '=' ' ' | awk '{print $1, $3, $5}')
case "$expect" in
  clean)
    [ "$status" -eq 0 ] || { echo "the command failed (status $status)" >&2; exit 1; }
    [ "$calls" -gt 0 ] || { echo "no audio-thread call was marked" >&2; exit 1; }
    [ "$events" -eq 0 ] || { echo "$events real-time events on the audio thread" >&2; exit 1; }
    ;;
  dirty)
    [ "$events" -gt 0 ] || { echo "the checker saw nothing where there is something" >&2; exit 1; }
    ;;
  *)
    echo "run_rtcheck.sh: expect clean or dirty, not '$expect'" >&2
    exit 2
    ;;
esac
