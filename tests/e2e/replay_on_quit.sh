#!/usr/bin/env bash
# A match in play when the game ends is kept as a replay that plays to its recorded digest:
# quit from a script, SIGTERM, SIGINT. A second game on the same save folder keeps none.
#   tests/e2e/replay_on_quit.sh BIN OUTDIR SCRIPT
set -uo pipefail
bin=${1:?usage: replay_on_quit.sh BIN OUTDIR SCRIPT}
out=${2:?}
script=${3:?}
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
export XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/data" XDG_STATE_HOME="$out/home/state"
export SDL_AUDIODRIVER=dummy
dir="$out/home/data/whirlbump/replays"
count() { shopt -s nullglob; local f=("$dir"/*.wbreplay); echo ${#f[@]}; }
game() {  # game SCRIPT LOG: the game in the background, its pid in $pid
  "$bin" --headless --script "$1" --set display.width=640 --set display.height=360 \
    --set lan.announceTarget=127.0.0.1 >"$2" 2>&1 &
  pid=$!
}
waitlog() {  # waitlog LOG TEXT: up to 60 s
  for _ in $(seq 600); do grep -q "$2" "$1" && return 0; sleep 0.1; done
  echo "FAIL: no '$2' in $1 after 60 s"; tail -5 "$1"; return 1
}
checknew() {  # checknew BEFORE HOW: one more replay, of a match left, that plays to its digest
  local now; now=$(count)
  if [ "$now" != $(($1 + 1)) ]; then echo "FAIL: $2: $now replays, expected $(($1 + 1))"; exit 1; fi
  local f; f=$(ls -t "$dir"/*.wbreplay | head -1)
  if ! "$bin" replay "$f" --headless --digest >"$out/check.out" 2>&1; then
    echo "FAIL: $2: $(basename "$f") does not play to its digest:"; tail -3 "$out/check.out"; exit 1
  fi
  grep -q '(left)' "$out/check.out" || { echo "FAIL: $2: not a match left in play"; exit 1; }
  echo "$2: $(basename "$f"), $(grep '^steps' "$out/check.out"), matches the recording"
}

printf '%s\nquit\n' "$(cat "$script")" >"$out/quit.txt"
printf '%s\nwait 200\n' "$(cat "$script")" >"$out/stay.txt"

# Quit from the game's own loop (the script's last line).
game "$out/quit.txt" "$out/quit.log"
timeout 90 tail --pid=$pid -f /dev/null
wait $pid; rc=$?
[ $rc = 0 ] || { echo "FAIL: quit: exit $rc"; tail -5 "$out/quit.log"; exit 1; }
checknew 0 quit

# Asked to stop from outside, in the middle of the match.
n=1
for sig in TERM INT; do
  game "$out/stay.txt" "$out/$sig.log"
  waitlog "$out/$sig.log" "script: in the match" || { kill -KILL $pid; exit 1; }
  kill -$sig $pid
  timeout 30 tail --pid=$pid -f /dev/null
  wait $pid; rc=$?
  [ $rc = 0 ] || { echo "FAIL: SIG$sig: exit $rc"; tail -5 "$out/$sig.log"; exit 1; }
  checknew $n "SIG$sig"
  n=$((n + 1))
done

# A second window: the first holds the folder (it waits in the menu), the second plays and quits.
printf 'frames 5\nwait 200\n' >"$out/idle.txt"
game "$out/idle.txt" "$out/first.log"
first=$pid
waitlog "$out/first.log" "whirlbump: settings" || { kill -KILL $first; exit 1; }
sleep 2
before=$(count)
game "$out/quit.txt" "$out/second.log"
timeout 90 tail --pid=$pid -f /dev/null
wait $pid
kill -TERM $first
wait $first
if [ "$(count)" != "$before" ]; then echo "FAIL: the second window kept a replay in the shared folder"; exit 1; fi
grep -q "another whirlbump" "$out/second.log" || { echo "FAIL: the second window did not find the first"; exit 1; }
echo "second window: no replay kept"
echo OK
