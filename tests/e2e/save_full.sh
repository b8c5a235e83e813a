#!/usr/bin/env bash
# Saving on a full disk: the player is told on screen ("Progress can't be saved: disk full"), and
# the progress is saved once space returns, while the game runs; on a read-only folder the notice
# says so. A 64 KB tmpfs in a private mount
# namespace stands for the disk (needs root; exit 77 otherwise).
#   tests/e2e/save_full.sh BIN OUTDIR
set -uo pipefail
bin=${1:?usage: save_full.sh BIN OUTDIR}
out=${2:?}
rm -rf "$out"
mkdir -p "$out"/home/c "$out"/home/d "$out"/home/s
out=$(cd "$out" && pwd)
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then echo "SKIP: needs root and mount namespaces"; exit 77; fi
printf 'frames 5\nstoreset stars 0 2\nwait 12\nquit\n' >"$out/run.txt"
# shellcheck disable=SC2016
unshare -m bash -c '
  set -u
  out=$1 bin=$2
  mount -t tmpfs -o size=64k tmpfs "$out/home/d" || exit 77
  dd if=/dev/zero of="$out/home/d/fill" bs=1k count=256 2>/dev/null
  XDG_DATA_HOME="$out/home/d" XDG_CONFIG_HOME="$out/home/c" XDG_STATE_HOME="$out/home/s" SDL_AUDIODRIVER=dummy \
    timeout 90 "$bin" --headless --script "$out/run.txt" --set lan.announceTarget=127.0.0.1 >"$out/game.log" 2>&1 &
  game=$!
  # The stars are set while the disk is full (their save fails) and the notice is up.
  for _ in $(seq 400); do
    grep -q "store stars 0 set to 2" "$out/game.log" && grep -q "popup: Progress can.t be saved: disk full" "$out/game.log" && break
    sleep 0.05
  done
  rm -f "$out/home/d/fill"   # space returns while the game runs
  wait $game
  echo "exit $?" >"$out/rc"
  ls "$out/home/d/whirlbump" >"$out/files"
' _ "$out" "$bin"
rc=$?
[ $rc = 77 ] && { echo "SKIP: cannot mount a tmpfs"; exit 77; }
grep -q "exit 0" "$out/rc" || { echo "FAIL: the game ended with $(cat "$out/rc")"; tail -5 "$out/game.log"; exit 1; }
grep -q "popup: Progress can't be saved: disk full" "$out/game.log" || { echo "FAIL: no notice on screen"; grep -i "preferences store" "$out/game.log"; exit 1; }
grep -q "saved again after the failure" "$out/game.log" || { echo "FAIL: not saved once space returned"; grep -i "preferences store" "$out/game.log"; exit 1; }
grep -qx "progress.dat" "$out/files" || { echo "FAIL: no progress.dat after the retry"; cat "$out/files"; exit 1; }
# A saves folder on a read-only filesystem says so.
mkdir -p "$out/home/ro"
printf 'frames 5\nstoreset stars 0 2\nwait 2\nquit\n' >"$out/ro.txt"
unshare -m bash -c '
  out=$1 bin=$2
  mount -t tmpfs -o size=64k tmpfs "$out/home/ro" && mkdir -p "$out/home/ro/whirlbump" && mount -o remount,ro "$out/home/ro" || exit 77
  XDG_DATA_HOME="$out/home/ro" XDG_CONFIG_HOME="$out/home/c" XDG_STATE_HOME="$out/home/s" SDL_AUDIODRIVER=dummy \
    timeout 60 "$bin" --headless --script "$out/ro.txt" --set lan.announceTarget=127.0.0.1 >"$out/ro.log" 2>&1
' _ "$out" "$bin"
rc=$?
[ $rc = 77 ] && { echo "SKIP: cannot remount a tmpfs read-only"; exit 77; }
[ $rc = 0 ] || { echo "FAIL: the read-only run ended with $rc"; tail -5 "$out/ro.log"; exit 1; }
grep -q "popup: Progress can't be saved: folder is read-only" "$out/ro.log" || { echo "FAIL: no read-only notice"; grep -i "preferences store" "$out/ro.log"; exit 1; }
echo "OK: the notice was shown and the progress saved once space returned; a read-only folder says so"
