#!/usr/bin/env bash
# A live match of the real game (scripted players, a lagging main thread) leaves replay files;
# each one plays again headless to the recorded digest, and damaged copies are refused in one
# line without a crash.
#   tests/e2e/replay_live.sh BIN OUTDIR SCRIPT
set -uo pipefail
bin=${1:?usage: replay_live.sh BIN OUTDIR SCRIPT}
out=${2:?}
script=${3:?}
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/scripts/run-game-scripts" "$bin" "$out" "$script" || exit 1
dir="$out/home/data/whirlbump/replays"
export XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/data" XDG_STATE_HOME="$out/home/state"
shopt -s nullglob
files=("$dir"/*.wbreplay)
if [ ${#files[@]} = 0 ]; then
  echo "FAIL: the match left no replay in $dir"
  exit 1
fi
for f in "${files[@]}"; do
  if ! "$bin" replay "$f" --headless --digest >"$out/replay.out" 2>&1; then
    echo "FAIL: $(basename "$f") does not play to its recorded digest:"
    cat "$out/replay.out"
    exit 1
  fi
  echo "$(basename "$f"): $(grep -E '^steps' "$out/replay.out"), matches the recording"
done
# The same replay as a video: 60 fps, every step shown (20 ms of match is 1.2 frames), then the
# last moment held for one second.
f=${files[0]}
steps=$(grep '^end ' "$f" | cut -d' ' -f3)
if ! "$bin" replay "$f" --headless --video "$out/replay.mp4" --set display.width=640 --set display.height=360 \
    >"$out/video.out" 2>&1; then
  echo "FAIL: no video from $(basename "$f"):"; grep -v ' Log: ' "$out/video.out" | tail -5; exit 1
fi
grep '^video ' "$out/video.out"
probe=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,r_frame_rate \
  -show_entries format=duration -of default=nw=1 "$out/replay.mp4")
frames=$(printf '%s\n' "$probe" | sed -n 's/^nb_read_frames=//p')
rate=$(printf '%s\n' "$probe" | sed -n 's/^r_frame_rate=//p')
duration=$(printf '%s\n' "$probe" | sed -n 's/^duration=//p')
want=$(( (steps * 6 + 4) / 5 + 60 ))
if [ "$rate" != 60/1 ] || [ "$frames" -lt $((want - 3)) ] || [ "$frames" -gt $((want + 3)) ] ||
   ! python3 -c "import sys; sys.exit(0 if abs($duration - $frames / 60.0) < 0.05 else 1)"; then
  echo "FAIL: video of $steps steps: $frames frames at $rate, ${duration} s; expected about $want frames at 60/1"
  exit 1
fi
echo "video: $frames frames at 60 fps, $duration s for $steps steps"
# Damaged copies: cut in half, one bit flipped, a future format version.
size=$(stat -c %s "$f")
head -c $((size / 2)) "$f" >"$out/cut.wbreplay"
python3 - "$f" "$out/flip.wbreplay" "$out/future.wbreplay" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
flip = bytearray(data)
flip[len(flip) // 2] ^= 0x04
open(sys.argv[2], 'wb').write(flip)
first = data.index(b'\n')
open(sys.argv[3], 'wb').write(b'whirlbump-replay 7' + data[first:])
PY
for bad in cut flip future; do
  "$bin" replay "$out/$bad.wbreplay" --headless --digest >"$out/$bad.out" 2>"$out/$bad.err"
  rc=$?
  msg=$(grep -v ' Log: ' "$out/$bad.err")
  if [ $rc != 1 ] || [ "$(printf '%s\n' "$msg" | wc -l)" != 1 ] || ! printf '%s' "$msg" | grep -q '^replay: '; then
    echo "FAIL: the $bad copy gave exit $rc and: $msg"
    exit 1
  fi
  echo "$bad copy refused: $msg"
done
echo "OK"
