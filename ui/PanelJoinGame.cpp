// The join panel that can only hide itself.
#include "ui/PanelJoinGame.h"

void PanelJoinGame::HideSelf() {
  if (gameObject()) gameObject()->SetActive(false);
}
