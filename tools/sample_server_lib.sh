# shellcheck shell=bash
# Starting and stopping the sample data server from a script. Sourced by
# tools/run-simulator.sh, bench/run-bench.sh and the desktop test.

# start_sample_server_process SERVER PORTFILE [OPTION...]
# Starts SERVER on a free port of 127.0.0.1 in the background, with the
# options given; sets SAMPLE_SERVER_PID and SAMPLE_SERVER_PORT. Fails when the
# server has not announced its port within 30 seconds or has stopped.
start_sample_server_process() {
  local server=$1 portfile=$2
  shift 2
  : >"$portfile"
  "$server" --port 0 "$@" >"$portfile" 2>"$portfile.err" &
  SAMPLE_SERVER_PID=$!
  local _
  for _ in $(seq 300); do
    grep -q '^PORT=' "$portfile" && break
    kill -0 "$SAMPLE_SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  SAMPLE_SERVER_PORT=$(sed -n 's/^PORT=//p' "$portfile")
  if [ -z "$SAMPLE_SERVER_PORT" ]; then
    echo "Le serveur d'exemple n'a pas démarré :" >&2
    cat "$portfile.err" >&2
    return 1
  fi
}

stop_sample_server_process() {
  if [ -n "${SAMPLE_SERVER_PID:-}" ] && kill -0 "$SAMPLE_SERVER_PID" 2>/dev/null; then
    kill "$SAMPLE_SERVER_PID" 2>/dev/null || true
    wait "$SAMPLE_SERVER_PID" 2>/dev/null || true
  fi
  SAMPLE_SERVER_PID=
}

# Requests to the loopback server never go through a proxy of the environment.
bypass_proxy_for_loopback() {
  export no_proxy="127.0.0.1,localhost${no_proxy:+,$no_proxy}"
  export NO_PROXY="$no_proxy"
}
