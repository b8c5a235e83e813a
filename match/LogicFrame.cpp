// Names of the match modes.
#include "match/LogicFrame.h"

// Gives each mode its enumerator's spelling; a value cast from outside the enum passes the switch
// and reads as "BackGround", never null.
const char* GameModelName(GameModel m) {
  switch (m) {
    case GameModel::BackGround: return "BackGround";
    case GameModel::Single: return "Single";
    case GameModel::Multi: return "Multi";
    case GameModel::LanServer: return "LanServer";
    case GameModel::LanClient: return "LanClient";
    case GameModel::Arena: return "Arena";
    case GameModel::Report: return "Report";
  }
  return "BackGround";
}
