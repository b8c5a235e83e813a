#include "ui/PanelJoinGame.h"

void PanelJoinGame::HideSelf() {
  if (gameObject()) gameObject()->SetActive(false);
}
