# shellcheck shell=bash
# The steps that the benchmark scripts share. Source it after setting `root` (the checkout).

# The median and the spread ("lowest-highest") of numbers, one per line on standard input.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
spread() { sort -n | awk '{a[NR]=$1} END {printf "%s-%s", a[1], a[NR]}'; }

# Starts a Windows program under Wine in folder DIR: its own session, no output, and no job of
# this shell (so that its end is not reported). Sets voq_pid to the program's own process id,
# since each step of the start execs the next.
#   voq_start_detached DIR PROGRAM [ARGUMENT...]
voq_start_detached() {
  local dir=$1
  shift
  cd "$dir"
  setsid "$root/scripts/wine-run.sh" "$@" >/dev/null 2>&1 </dev/null &
  voq_pid=$!
  disown "$voq_pid"
  cd - >/dev/null
}

# Waits until the X window titled TITLE is shown, at most TRIES times 10 ms.
voq_wait_for_window() {
  local title=$1 tries=$2
  for _ in $(seq "$tries"); do
    xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" && return 0
    sleep 0.01
  done
  return 0
}

# Ends these processes and waits up to 10 s for each to go. The wine server stays up between
# runs, as it does on a running system.
voq_end() {
  kill "$@" 2>/dev/null || true
  local p
  for p in "$@"; do
    for _ in $(seq 200); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
  done
}
