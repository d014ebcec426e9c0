# Sourced: start_own_xvfb DIR starts an X server of our own, on a display
# number it picks itself (so runs side by side never share one), sets
# DISPLAY and leaves its process id in xvfb_pid for the caller to stop.
start_own_xvfb() {
  local dir="$1"
  exec 3>"$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$dir/display")"
}
