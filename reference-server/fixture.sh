#!/bin/sh
# Starts or stops a test server in the background (see fixture.cmake).
#   fixture.sh start voq|python SERVER ADDRESS ROOT STATE TOKEN
#   fixture.sh stop STATE
set -u
stop() {
  if [ -f "$1/pid" ]; then
    pid=$(cat "$1/pid")
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    rm -f "$1/pid"
  fi
}
case "$1" in
stop)
  stop "$2"
  exit 0
  ;;
start)
  kind=$2 server=$3 address=$4 root=$5 state=$6 token=$7
  stop "$state"
  rm -rf "$root" "$state/ready" "$state/journal.txt"
  mkdir -p "$root" "$state"
  if [ "$kind" = python ]; then
    setsid python3 -m http.server --bind "$address" --directory "$root" 80 \
      </dev/null >"$state/server.log" 2>&1 &
    echo $! >"$state/pid"
    ready() { python3 -c "import socket,sys; socket.create_connection(('$address',80),1)" 2>/dev/null; }
  else
    setsid "$server" --address "$address" --root "$root" --journal "$state/journal.txt" \
      --token "$token" --ready-file "$state/ready" </dev/null >"$state/server.log" 2>&1 &
    echo $! >"$state/pid"
    ready() { [ -f "$state/ready" ]; }
  fi
  for _ in $(seq 100); do
    if ready; then exit 0; fi
    kill -0 "$(cat "$state/pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "the test server did not start:" >&2
  cat "$state/server.log" >&2
  exit 1
  ;;
esac
exit 2
