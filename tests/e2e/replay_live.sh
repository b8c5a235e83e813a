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
# Damaged copies: cut in half, one bit flipped, a future format version.
f=${files[0]}
size=$(stat -c %s "$f")
head -c $((size / 2)) "$f" >"$out/cut.wbreplay"
python3 - "$f" "$out/flip.wbreplay" "$out/future.wbreplay" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
flip = bytearray(data)
flip[len(flip) // 2] ^= 0x04
open(sys.argv[2], 'wb').write(flip)
open(sys.argv[3], 'wb').write(data.replace(b'whirlbump-replay 1\n', b'whirlbump-replay 7\n', 1))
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
