#!/usr/bin/env bash
# Peak resident memory of whole runs of the real game at 1280x720: every screen reached by
# remote and keyboard (in two languages), four people in a match, a mission won. Each run's
# peak (the kernel's high-water mark, so no moment between samples is missed) must stay within
# the limit that phones and TV boxes of this game's kind leave it.
#
# Each script runs twice at once: headless, and in a real window on an X server of the test's
# own (Xvfb) with the software renderer, which is what a desktop without a GPU gets. With
# --gl-limit MB the four-seat run also plays in the window with OpenGL (Mesa's software
# rasteriser under Xvfb), held to that looser limit: the driver's own code and heap are not
# the game's to shrink.
#
#   tests/e2e/memory_peak.sh BIN OUTDIR LIMIT_MB [--gl-limit MB] SCRIPT...
set -uo pipefail
bin=${1:?usage: memory_peak.sh BIN OUTDIR LIMIT_MB [--gl-limit MB] SCRIPT...}
out=${2:?}
limit=${3:?}
shift 3
gl_limit=
if [ "${1:-}" = --gl-limit ]; then gl_limit=${2:?}; shift 2; fi
[ -x /usr/bin/time ] || { echo "SKIP: no /usr/bin/time (scripts/install-deps installs it)"; exit 77; }
rm -rf "$out"
mkdir -p "$out"

xvfb_pid=
display=
if [ -x /usr/bin/Xvfb ]; then
  # The server picks a free display number itself and writes it once it listens: a number
  # picked here could be another test's server, used and then killed under this one.
  Xvfb_out="$out/xvfb.display"
  /usr/bin/Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$Xvfb_out" >"$out/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    n=$(head -n1 "$Xvfb_out" 2>/dev/null)
    [ -n "$n" ] && [ -e /tmp/.X11-unix/X$n ] && { display=:$n; break; }
    kill -0 $xvfb_pid 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$display" ]; then kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; xvfb_pid=; fi
fi
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null && wait $xvfb_pid 2>/dev/null' EXIT

# run NAME SCRIPT ENV... -- OPTS...: one run in its own folder and home; leaves rc and maxrss.
run() {
  local name=$1 script=$2 dir="$out/$1"
  shift 2
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  mkdir -p "$dir"
  (cd "$dir" && env XDG_CONFIG_HOME="$dir/home/c" XDG_DATA_HOME="$dir/home/d" XDG_STATE_HOME="$dir/home/s" \
    SDL_AUDIODRIVER=dummy "${env[@]}" timeout 280 /usr/bin/time -f "%M" -o "$dir/maxrss" "$bin" --script "$script" \
    --set display.width=1280 --set display.height=720 --set lan.announceTarget=127.0.0.1 "$@" >"$dir/run.log" 2>&1)
  echo $? >"$dir/rc"
}

# check NAME LIMIT_MB [LOG_MUST_HAVE]
fail=0
check() {
  local dir="$out/$1" rc kb
  rc=$(cat "$dir/rc")
  kb=$(tail -1 "$dir/maxrss" 2>/dev/null)
  if [ "$rc" != 0 ]; then
    echo "FAIL: $1 exited with $rc"
    grep -E "Warning|Error" "$dir/run.log" | tail -5
    fail=1
  elif [ -n "${3:-}" ] && ! grep -q "$3" "$dir/run.log"; then
    echo "FAIL: $1 did not run as meant: no \"$3\" in its log"
    fail=1
  elif ! [ "$kb" -gt 0 ] 2>/dev/null; then
    echo "FAIL: $1 left no peak"
    fail=1
  elif [ "$kb" -gt $(($2 * 1024)) ]; then
    echo "FAIL: $1 peaked at $((kb / 1024)) MB, over $2 MB"
    fail=1
  else
    echo "ok: $1 peaked at $((kb / 1024)) MB (limit $2 MB)"
  fi
}

[ -n "$display" ] || echo "note: no Xvfb (scripts/install-deps installs it): headless runs only"
for script in "$@"; do
  name=$(basename "$script" .txt)
  run "$name" "$script" -- --headless &
  pids=$!
  if [ -n "$display" ]; then
    run "$name.window" "$script" DISPLAY=$display -- --set display.renderer=software &
    pids="$pids $!"
    if [ -n "$gl_limit" ] && [ "$name" = same_screen_four ]; then
      run "$name.opengl" "$script" DISPLAY=$display -- --set display.renderer=hardware &
      pids="$pids $!"
    fi
  fi
  wait $pids
  check "$name" "$limit"
  if [ -n "$display" ]; then
    check "$name.window" "$limit" "renderer: software"
    [ -n "$gl_limit" ] && [ "$name" = same_screen_four ] && check "$name.opengl" "$gl_limit" "renderer: opengl"
  fi
done
exit $fail
