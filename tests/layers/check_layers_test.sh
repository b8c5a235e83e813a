#!/usr/bin/env bash
# The layer check catches what it is for: a scratch tree with one include of each kind it must
# refuse, and the same tree without them, which it must pass.
#   tests/layers/check_layers_test.sh SOURCE_DIR
set -euo pipefail
src=${1:?usage: check_layers_test.sh SOURCE_DIR}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts"
cp "$src/scripts/check-layers" "$tree/scripts/"
put() {  # file line
  mkdir -p "$tree/$(dirname "$1")"
  echo "$2" >> "$tree/$1"
}
# What may stay: the core on itself, a module on the core, the game on everything below it, the
# lobby's headless runner, a wire format the game shares, a lower test on the headless runner.
put engine/core/Log.cpp '#include "engine/core/Settings.h"'
put engine/net/UdpSocket.cpp '#include "engine/core/Log.h"'
put engine/Renderer.cpp '#include <SDL.h>'
put match/Role.cpp '#include "engine/core/Object.h"'
put lan/Msg.cpp '#include "engine/net/UdpSocket.h"'
put data/Store.cpp '#include "engine/crypto/StoreCipher.h"'
put ui/Panel.cpp '#include "engine/ui/Button.h"'
put app/Game.cpp '#include "services/Analytics.h"'
put lobby/scores/RunCheck.cpp '#include "app/MatchRunner.h"'
put services/ScoreClient.h '#include "lobby/scores/ScoreWire.h"'
put tests/match/RunnerTest.cpp '#include "app/MatchRunner.h"'
put tests/data/GameConfigTest.cpp '#include <SDL.h>'
if ! out=$("$tree/scripts/check-layers" "$tree" 2>&1); then
  echo "the clean tree was refused:"
  echo "$out"
  exit 1
fi

# One fault of each kind, and the words the check must say about it.
cases=(
  'engine/core/Tween.cpp|#include "engine/ui/Graphic.h"|the engine'"'"'s core builds on nothing of the engine but itself'
  'engine/crypto/Hash.cpp|#include "engine/Font.h"|the engine'"'"'s modules build without the platform part'
  'match/Power.cpp|#include "engine/Renderer.h"|the simulation uses the engine'"'"'s core only'
  'match/Step.cpp|#include "engine/net/UdpSocket.h"|the simulation uses the engine'"'"'s core only'
  'data/Config.cpp|#include "engine/ui/UISystem.h"|data builds without the engine'"'"'s platform part'
  'online/Session.cpp|#include "engine/Platform.h"|online builds without the engine'"'"'s platform part'
  'match/GameLogic.cpp|#include "lan/LocalServerLogic.h"|match may not reach lan'
  'lan/Host.cpp|#include "online/OnlineSession.h"|lan may not reach online'
  'ui/Panel2.cpp|#include "services/Analytics.h"|ui may not reach services'
  'services/Log.cpp|#include <curl/curl.h>|includes a platform library outside engine/'
  'data/Prefs.cpp|  #  include <openssl/evp.h>|includes a platform library outside engine/'
  'lan/Sock.cpp|#include <asio.hpp>|includes a platform library outside engine/'
  'app/Shot.cpp|#include <SDL_pixels.h>|includes a platform library outside engine/'
  'lobby/Db.cpp|#include <sqlite3.h>|includes a platform library outside engine/'
  'tests/engine/WindowTest.cpp|#include "app/Commands.h"|a test of a lower layer links no app/'
  'tests/lan/HostTest.cpp|#include "app/wiring/Wiring.h"|a test of a lower layer links no app/'
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line words <<<"$c"
  cp -r "$tree" "$tree.case"
  mkdir -p "$tree.case/$(dirname "$file")"
  echo "$line" >> "$tree.case/$file"
  rc=0
  out=$("$tree.case/scripts/check-layers" "$tree.case" 2>&1) || rc=$?
  rm -rf "$tree.case"
  if [ $rc != 1 ] || [[ "$out" != *"$file"*"$words"* ]]; then
    echo "not caught: $file: $line (exit $rc)"
    echo "$out"
    failed=1
  fi
done
exit $failed
