// What the game does when the LAN host this device plays with is gone (see LanFlow.h).
#include "app/flow/LanFlow.h"

#include <string>

#include "data/LanguageData.h"
#include "engine/core/Log.h"
#include "match/GameLogic.h"
#include "ui/PanelLanServerList.h"
#include "ui/PopupManager.h"
#include "ui/UIManger.h"

namespace flow {

void HostLeft() {
  GameLogic& gl = GameLogic::Instance();
  if (!gl.isModel(GameModel::LanServer) && !gl.isModel(GameModel::LanClient)) return;
  // A match that has ended already shows its results; the host going quiet then is expected.
  if (!gl.startGame && gl.xframe.load() > 0) return;
  // Still on the LAN list: the host never seated this device. Nothing to leave; the list
  // says so and stays open for another try.
  if (PanelLanServerList::JoinUnanswered()) return;
  engine::Log::Warning("LanLinks# the host left: back to the menu");
  std::string text = LanguageData::Instance().GetText("popup.hostLeft", "");
  if (text.empty() || text == LanguageData::Missing) text = "The host has left the game.";
  gl.Clear();
  if (auto* ui = UIManger::Instance()) ui->OpenPlaneMain();
  PopupManager::AddText(text);
}

}  // namespace flow
