# shellcheck shell=bash
# Helpers of the desktop test: an X server of its own, the sample data server,
# bounded polls, the simulator's windows found and clicked through xdotool.
# Sourced by run_desktop_test.sh.

# Pids started for one case, ended by stop_started (each by its own id); the
# X server lives for the whole test and ends with stop_all.
STARTED_PIDS=()
XVFB_PID=

note() { printf '  %s\n' "$*"; }

stop_started() {
  local pid
  for pid in "${STARTED_PIDS[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  STARTED_PIDS=()
}

stop_all() {
  stop_started
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
}

# wait_for SECONDS COMMAND...: polls the command every tenth of a second until it
# succeeds; fails when the bound is reached.
wait_for() {
  local bound=$1
  shift
  local deadline=$((SECONDS + bound))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      return 1
    fi
    sleep 0.1
  done
}

# Starts Xvfb on a display it picks itself (-displayfd) and exports DISPLAY.
start_xvfb() {
  local displayfile=$1
  : > "$displayfile"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" \
    >"$displayfile.log" 2>&1 &
  XVFB_PID=$!
  wait_for 20 test -s "$displayfile" || return 1
  DISPLAY=":$(head -n1 "$displayfile" | tr -d '[:space:]')"
  export DISPLAY
  wait_for 20 xdotool getdisplaygeometry >/dev/null 2>&1
}

# Starts the sample server on a free port with its request log; sets SERVER_URL.
start_sample_server() {
  local server=$1 log=$2 portfile=$3
  : >"$log"
  start_sample_server_process "$server" "$portfile" --log "$log" || return 1
  STARTED_PIDS+=("$SAMPLE_SERVER_PID")
  # shellcheck disable=SC2034  # read by the test script
  SERVER_URL="http://127.0.0.1:$SAMPLE_SERVER_PORT/"
}

# The visible windows of a process, one id a line.
visible_windows() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
}

# The first visible window of pid that is not in the known list; echoes its id.
new_window() {
  local pid=$1 known=$2 w
  for w in $(visible_windows "$pid"); do
    case " $known " in
      *" $w "*) ;;
      *) echo "$w"; return 0 ;;
    esac
  done
  return 1
}

# wait_new_window PID KNOWN SECONDS: echoes the id of the next window shown.
wait_new_window() {
  local pid=$1 known=$2 deadline=$((SECONDS + $3)) w
  while [ "$SECONDS" -lt "$deadline" ]; do
    if w=$(new_window "$pid" "$known"); then
      echo "$w"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# A message box is a dialog window; echoes the ids of those shown by pid.
dialog_windows() {
  local w
  for w in $(visible_windows "$1"); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DIALOG'; then
      echo "$w"
    fi
  done
}

# Raw pixels of a window, for comparing what it shows now with before.
window_pixels_sum() {
  import -window "$1" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

screenshot() {
  import -window "$1" "$2" 2>/dev/null
}

# Clicks at a point of a window given in twips, relative to its client area.
click_twips() {
  local window=$1 x=$(( $2 / 15 )) y=$(( $3 / 15 ))
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

# Clicks the centre of a control's rectangle (left, top, width, height in twips),
# moved by dx pixels: repeated clicks on one button land apart so that they
# are not taken for a double click.
click_control() {
  local window=$1 left=$2 top=$3 width=$4 height=$5 dx=${6:-0}
  local x=$(( (left + width / 2) / 15 + dx )) y=$(( (top + height / 2) / 15 ))
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

# Clicks into an entry box and types text into it.
type_into() {
  local window=$1 left=$2 top=$3 width=$4 height=$5 text=$6
  click_control "$window" "$left" "$top" "$width" "$height"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool type --delay 15 -- "$text"
}
