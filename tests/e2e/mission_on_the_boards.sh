#!/usr/bin/env bash
# The mission runs of the game (won, then the game restarted) with a score server beside it: the
# lobby program on a loopback port with its boards in the output folder. The game sends the won
# run as it would to any server; the last script finds it on the leaderboard. Then the server's
# log must show the run taken after being played again.
#
#   tests/e2e/mission_on_the_boards.sh GAME LOBBY OUTDIR SCRIPT...
set -uo pipefail
game=${1:?usage: mission_on_the_boards.sh GAME LOBBY OUTDIR SCRIPT...}
lobby=${2:?}
out=${3:?}
shift 3
here=$(cd "$(dirname "$0")" && pwd)
boards=$(mktemp -d /tmp/wb-boards-XXXXXX)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$lobby" --listen "127.0.0.1:$port" --scores-db "$boards/boards.db" --log-file "$boards/lobby.log" >"$boards/lobby.out" 2>&1 &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  mkdir -p "$out"
  cp "$boards/lobby.log" "$out/lobby.log" 2>/dev/null
  rm -rf "$boards"
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  grep -q "listening on" "$boards/lobby.out" 2>/dev/null && break
  sleep 0.05
done
grep -q "listening on" "$boards/lobby.out" || { echo "FAIL: the lobby did not start"; cat "$boards/lobby.out"; exit 1; }
WB_GAME_EXTRA_ARGS="--set scores.server=http://127.0.0.1:$port --set player.name=Tester" \
  "$here/../../scripts/run-game-scripts" "$game" "$out" "$@" || exit 1
if ! grep -q "scores: mission 1 .* by .* (Tester) from 127.0.0.1: rank 1" "$boards/lobby.log"; then
  echo "FAIL: the score server did not take the mission run:"
  grep "scores:" "$boards/lobby.log" | tail -5
  exit 1
fi
grep "scores:" "$boards/lobby.log" | sed 's/^/  server: /'
