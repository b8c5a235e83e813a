// Forwarding of the data subsystem's calls through its port (see FrontEndLinks.h).
#include "data/FrontEndLinks.h"

#include "engine/core/Port.h"

namespace FrontEndLinks {

WB_PORT_DEFINITIONS("FrontEndLinks")

void Popup(const std::string& text) { Fwd<void>("popup", hooks().popup, text); }
void ChangedInfo() { Fwd<void>("changedInfo", hooks().changedInfo); }
void ChangedHead() { Fwd<void>("changedHead", hooks().changedHead); }
void ChangeArea() { Fwd<void>("changeArea", hooks().changeArea); }
void PlayButtonClick() { Fwd<void>("playButtonClick", hooks().playButtonClick); }
void ShowMallCamera(bool show) { Fwd<void>("showMallCamera", hooks().showMallCamera, show); }
void ShowGameModelPanel() { Fwd<void>("showGameModelPanel", hooks().showGameModelPanel); }
uint64_t SubscribeShowStylePanel(std::function<void()> handler) {
  return Fwd<uint64_t>("subscribeShowStylePanel", hooks().subscribeShowStylePanel, std::move(handler));
}
void UnsubscribeShowStylePanel(uint64_t id) {
  Fwd<void>("unsubscribeShowStylePanel", hooks().unsubscribeShowStylePanel, id);
}

}  // namespace FrontEndLinks
