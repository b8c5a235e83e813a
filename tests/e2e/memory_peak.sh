#!/usr/bin/env bash
# Peak resident memory of whole runs of the real game at 1280x720, headless: every screen
# reached by remote and keyboard (in two languages), four people in a match, a mission won. Each
# run's peak (the kernel's high-water mark, so no moment between samples is missed) must stay
# within the limit that phones and TV boxes of this game's kind leave it.
#
#   tests/e2e/memory_peak.sh BIN OUTDIR LIMIT_MB SCRIPT...
set -uo pipefail
bin=${1:?usage: memory_peak.sh BIN OUTDIR LIMIT_MB SCRIPT...}
out=${2:?}
limit=${3:?}
shift 3
[ -x /usr/bin/time ] || { echo "SKIP: no /usr/bin/time (scripts/install-deps installs it)"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
fail=0
for script in "$@"; do
  name=$(basename "$script" .txt)
  dir="$out/$name"
  mkdir -p "$dir"
  (cd "$dir" && XDG_CONFIG_HOME="$dir/home/c" XDG_DATA_HOME="$dir/home/d" XDG_STATE_HOME="$dir/home/s" \
    SDL_AUDIODRIVER=dummy timeout 280 /usr/bin/time -f "%M" -o "$dir/maxrss" "$bin" --headless --script "$script" \
    --set display.width=1280 --set display.height=720 --set lan.announceTarget=127.0.0.1 >"$dir/run.log" 2>&1)
  rc=$?
  kb=$(tail -1 "$dir/maxrss")
  if [ $rc != 0 ]; then
    echo "FAIL: $name exited with $rc"
    grep -E "Warning|Error" "$dir/run.log" | tail -5
    fail=1
  elif [ "$kb" -gt $((limit * 1024)) ]; then
    echo "FAIL: $name peaked at $((kb / 1024)) MB, over $limit MB"
    fail=1
  else
    echo "ok: $name peaked at $((kb / 1024)) MB (limit $limit MB)"
  fi
done
exit $fail
