#!/usr/bin/env bash
# A LAN match of three devices in network namespaces at 10% loss: the replay files the host and a
# client keep play again headless to the same final digest as the live match.
#   tests/e2e/replay_lan.sh BIN OUTDIR
set -uo pipefail
bin=${1:?usage: replay_lan.sh BIN OUTDIR}
out=${2:?}
here=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$out"
"$here/scripts/netns-match" "$bin" --loss 10 --timeout 60 --out "$out"
rc=$?
[ $rc = 0 ] || exit $rc  # 77: skipped (no root or namespaces)
for dev in 1 2; do
  live=$(grep '^final ' "$out/dev$dev.out" | cut -d' ' -f2-)
  shopt -s nullglob
  files=("$out/home$dev/data/whirlbump/replays"/*.wbreplay)
  if [ ${#files[@]} != 1 ]; then
    echo "FAIL: device $dev kept ${#files[@]} replays, expected 1"
    exit 1
  fi
  XDG_CONFIG_HOME="$out/home$dev/config" XDG_DATA_HOME="$out/home$dev/data" XDG_STATE_HOME="$out/home$dev/state" \
    "$bin" replay "${files[0]}" --headless --digest >"$out/replay$dev.out" 2>"$out/replay$dev.err"
  rc=$?
  played=$(grep '^digest ' "$out/replay$dev.out" | cut -d' ' -f2-)
  if [ $rc != 0 ] || [ "$played" != "$live" ]; then
    echo "FAIL: device $dev's replay (exit $rc) ends with"; echo "  $played"; echo "the live match with"; echo "  $live"
    grep -v ' Log: ' "$out/replay$dev.err" | head -3
    exit 1
  fi
  echo "device $dev: $(basename "${files[0]}") plays to the live digest ($(grep '^steps' "$out/replay$dev.out"))"
done
echo OK
