// The LAN server browser: its host items, their refresh and selection, and joining one.
#include "ui/PanelLanServerList.h"

#include <algorithm>
#include <mutex>

#include "data/LanguageData.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/UI.h"
#include "lan/LocalClientLogic.h"
#include "ui/PopupManager.h"
#include "ui/ResaultTitle.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"
#include "ui/UguiScrollView.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
const Color kSelected(138 / 255.0f, 1.0f, 0.0f, 1.0f);
constexpr size_t kMaxAddress = 64;
// The address last joined, offered again on the next visit (and the next run).
constexpr const char* kLastAddress = "lan.lastAddress";

std::string Label(GameObject* o) {
  if (o)
    if (auto* t = o->GetComponent<ui::Text>()) return t->text;
  return "";
}
}  // namespace

PanelLanServerList*& PanelLanServerList::Current() {
  static PanelLanServerList* shown = nullptr;
  return shown;
}

void PanelLanServerList::UpdateList() {
  if (auto* p = Current()) p->updateListToView();
}

bool PanelLanServerList::IsShow() { return Current() != nullptr; }

bool PanelLanServerList::JoinUnanswered() {
  PanelLanServerList* p = Current();
  if (!p) return false;
  Log::Info("PanelLanServerList: no answer from ", p->_joining.empty() ? "the host" : p->_joining);
  PopupManager::AddText(viewbits::Format1(ResaultTitle::TextOr("lan.noAnswer", "No game answered at {0}."), p->_joining));
  return true;
}

void PanelLanServerList::Awake() {
  GameObject* self = gameObject();
  if (!content) content = self->Find("Image/ScrollView/Viewport/Content");
  if (content) _contentStartX = content->transform.localPosition.x;
}

void PanelLanServerList::Start() {
  GameObject* self = gameObject();
  auto onClick = [](GameObject* o, std::function<void()> f) {
    viewbits::OnClick(o, std::move(f));
  };
  onClick(self->Find("Image/BtnBack"), [this] { HideSelf(); });
  onClick(self->Find("Image/Address/Field"), [this] { FocusAddress(true); });
  onClick(self->Find("Image/Address/BtnJoin"), [this] {
    viewbits::PlayClick();
    JoinAddress();
  });
  for (const auto& row : AddressPad::Rows())
    for (const std::string& k : row)
      onClick(self->Find("Image/Pad/Key_" + k), [this, k] { PressPadKey(k); });
  addressText = Settings::Instance().Get(kLastAddress, "");
  if (addressText.size() > kMaxAddress) addressText.clear();
  onClick(self->Find("Image/BtnRefresh"), [this] {
    viewbits::PlayClick();
    updateListToView();
  });
  RefreshTexts();
  _langSub = LanguageData::Instance().ChangedLanguageEvent.Add([this] { RefreshTexts(); });
  _showSub = State_Main::Instance()->ShowLanServerListPanelEvent.Scoped([this] { show(); });
  self->SetActive(false);
}

void PanelLanServerList::OnDestroy() {
  if (Current() == this) Current() = nullptr;
  _showSub.Reset();
  if (_langSub) LanguageData::Instance().ChangedLanguageEvent.Remove(_langSub);
  _langSub = 0;
}

void PanelLanServerList::show() {
  _shownFrame = Time::frameCount();
  gameObject()->SetActive(true);
}

void PanelLanServerList::OnEnable() {
  // Only a started panel is "shown": the main menu's own first activation does not count.
  if (!hasStarted()) return;
  Current() = this;
  // Each visit starts on the first host, with the strip at its start.
  addressSelected = false;
  servers.clear();
  if (content) content->transform.localPosition.x = _contentStartX;
  updateListToView();
  _nextRefresh = Time::Now() + RefreshSeconds;
}

void PanelLanServerList::OnDisable() {
  if (Current() == this) Current() = nullptr;
  addressFocused = false;
}

void PanelLanServerList::HideSelf() {
  viewbits::PlayClick();
  gameObject()->SetActive(false);
  State_Main::Instance()->ShowGameModelPanel();
}

void PanelLanServerList::updateListToView() {
  GameObject* self = gameObject();
  GameObject* sv = self->Find("Image/ScrollView");
  auto* view = sv ? sv->GetComponent<UguiScrollView>() : nullptr;
  // The chosen host stays chosen while it is still announced: a remote that stepped to the third
  // game must not find the selection back on the first at the next tick, just as it confirms.
  std::string chosen;
  if (curIndex > 0 && curIndex < static_cast<int>(servers.size())) chosen = Label(servers[curIndex]->Find("address"));
  std::vector<ServerInfo> list;
  if (auto* client = LocalClientLogic::Instance()) {
    std::lock_guard<std::mutex> g(client->serverListLock());
    list = client->getServerList();
  }
  bool rebuilt = false;
  if (view && (view->itemArray.empty() || view->itemArray.size() < list.size())) {
    view->Clean();
    view->InitView(static_cast<int>(list.size()));
    rebuilt = true;
  }
  servers.clear();
  curIndex = 0;
  int keep = -1;
  for (size_t i = 0; view && i < list.size() && i < view->itemArray.size(); ++i) {
    if (!chosen.empty() && list[i].hostId == chosen) keep = static_cast<int>(i);
    GameObject* item = view->itemArray[i];
    viewbits::SetLabel(item->Find("name"), list[i].hostName);
    viewbits::SetLabel(item->Find("address"), list[i].hostId);
    viewbits::TintImage(item, Color::White());
    if (auto* b = item->GetComponent<ui::Button>()) {
      b->onClick.RemoveAllListeners();
      GameObjectWeak w = item->Weak();
      b->onClick.AddListener([this, w] {
        if (auto e = w.lock()) onClickLevelEvent(e.get());
      });
    }
    servers.push_back(item);
  }
  if (keep > 0) {
    curIndex = keep;
    // A rebuilt strip starts over at its start: shift it back to where the keys had it.
    if (rebuilt && content) content->transform.localPosition.x = _contentStartX - ItemStep * std::max(0, keep - 2);
  } else if (!chosen.empty() && content) {
    // The chosen host is gone: back to the first, with the strip back where the first shows.
    content->transform.localPosition.x = _contentStartX;
  }
  if (!servers.empty() && !addressSelected) SetSelectServer(curIndex);
  RefreshAddressField();
}

void PanelLanServerList::onClickLevelEvent(GameObject* item) {
  if (!item) return;
  viewbits::PlayClick();
  std::string address = Label(item->Find("address"));
  Log::Info("PanelLanServerList: joining the listed host ", address);
  _joining = address;
  if (auto* client = LocalClientLogic::Instance()) client->SelectServer(address);
}

void PanelLanServerList::SetSelectServer(int id) {
  if (id < 0 || servers.empty() || id >= static_cast<int>(servers.size())) return;
  if (id != curIndex && curIndex >= 0 && curIndex < static_cast<int>(servers.size())) viewbits::TintImage(servers[curIndex], Color::White());
  curIndex = id;
  viewbits::TintImage(servers[id], kSelected);
}

void PanelLanServerList::MoveContent(int num) {
  if (content) content->transform.localPosition.x += num * ItemStep;
}

void PanelLanServerList::SelectAddress(bool select) {
  addressSelected = select;
  if (curIndex >= 0 && curIndex < static_cast<int>(servers.size())) {
    if (select) viewbits::TintImage(servers[curIndex], Color::White());
    else SetSelectServer(curIndex);
  }
  RefreshAddressField();
}

void PanelLanServerList::FocusAddress(bool focus) {
  addressFocused = focus;
  if (focus) pad = AddressPad{};
  _typedLast = false;
  // Closing the pad leaves the selection on the field it opened from, not on a host.
  SelectAddress(true);
}

void PanelLanServerList::PressPadKey(const std::string& key) {
  viewbits::PlayClick();
  if (!addressFocused) FocusAddress(true);
  if (key == "ok") {
    JoinAddress();
    return;
  }
  AddressPad::Apply(addressText, key);
  RefreshAddressField();
}

void PanelLanServerList::RefreshPad() {
  GameObject* padObj = gameObject()->Find("Image/Pad");
  if (!padObj) return;
  padObj->SetActive(addressFocused);
  RefreshHints();
  // The pad covers the list; the searching note under it would show through.
  if (auto* empty = gameObject()->Find("Image/Empty")) empty->SetActive(servers.empty() && !addressFocused);
  const auto& rows = AddressPad::Rows();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
      if (GameObject* k = padObj->Find("Key_" + rows[r][c]))
        if (GameObject* ring = k->Find("Focus")) ring->SetActive(r == pad.row && c == pad.col);
}

bool PanelLanServerList::JoinAddress() {
  std::string text = addressText;
  auto* client = LocalClientLogic::Instance();
  if (!client) {
    Log::Warning("PanelLanServerList: no LAN client to join ", text);
    return false;
  }
  Log::Info("PanelLanServerList: joining by address '", text, "'");
  bool ok = client->SelectServerByAddress(text);
  if (ok) {
    Settings::Instance().SetPersistent(kLastAddress, text);
    // Nothing else shows until the host seats the device, or the client gives up on it.
    _joining = text;
    PopupManager::AddText(viewbits::Format1(ResaultTitle::TextOr("lan.joining", "Looking for a game at {0}\xE2\x80\xA6"), text));
  } else {
    Log::Info("PanelLanServerList: not an address: '", text, "'");
    PopupManager::AddText(ResaultTitle::TextOr("lan.badAddress", "Type an address like 192.168.1.20"));
  }
  return ok;
}

void PanelLanServerList::RefreshAddressField() {
  GameObject* field = gameObject()->Find("Image/Address/Field");
  if (!field) return;
  std::string shown = addressText;
  if (addressFocused) shown += "|";
  viewbits::SetLabel(field->Find("Text"), shown);
  if (auto* ph = field->Find("Placeholder")) ph->SetActive(addressText.empty() && !addressFocused);
  if (auto* ring = field->Find("Focus")) ring->SetActive(addressFocused || AddressHasSelection());
  RefreshPad();
}

void PanelLanServerList::RefreshTexts() {
  GameObject* self = gameObject();
  viewbits::SetLabel(self->Find("Image/Title"), ResaultTitle::TextOr("lan.title", "LAN Games"));
  std::string port = Settings::Instance().Get("lan.clientPort", "17787");
  viewbits::SetLabel(self->Find("Image/Empty/Searching"), ResaultTitle::TextOr("lan.searching", "Looking for games nearby..."));
  viewbits::SetLabel(self->Find("Image/Empty/Hint"),
           ResaultTitle::FormatText(
               ResaultTitle::TextOr("lan.emptyHint",
                                    "Games hosted on the same network appear here (they announce on UDP port {0}). "
                                    "A firewall, Wi-Fi client isolation or a VPN can hide them: "
                                    "type the host's address below instead."),
               {std::stoll(port.empty() || port.find_first_not_of("0123456789") != std::string::npos ? "17787" : port)}));
  viewbits::SetLabel(self->Find("Image/Address/Field/Placeholder"), ResaultTitle::TextOr("lan.addressHint", "Host address, e.g. 192.168.1.20"));
  viewbits::SetLabel(self->Find("Image/Address/BtnJoin/Text"), ResaultTitle::TextOr("lan.join", "Join"));
  viewbits::SetLabel(self->Find("Image/Address/Caption"), ResaultTitle::TextOr("lan.byAddress", "Join by address"));
  viewbits::SetLabel(self->Find("Image/BtnBack/Text"), ResaultTitle::TextOr("settings.back", "Back"));
  viewbits::SetLabel(self->Find("Image/BtnRefresh/Text"), ResaultTitle::TextOr("lan.refresh", "Refresh"));
  RefreshAddressField();
}

// The hint line follows the keys' meaning: on a host, on the address field, on the open pad.
void PanelLanServerList::RefreshHints() {
  GameObject* hints = gameObject()->Find("Image/Hints");
  if (!hints) return;
  std::string key, fallback;
  if (addressFocused) {
    key = "lan.padHints", fallback = "Arrows move    Enter press the key    Esc close the pad";
  } else if (servers.empty()) {
    key = "lan.hintsEmpty", fallback = "Enter open the address pad    \xE2\x86\x91 / Esc back";
  } else if (addressSelected) {
    key = "lan.hintsAddress", fallback = "\xE2\x86\x90 games    Enter open the address pad    \xE2\x86\x91 / Esc back";
  } else {
    key = "lan.hints", fallback = "\xE2\x86\x90 \xE2\x86\x92 choose a game or Join by address    Enter join    \xE2\x86\x91 / Esc back";
  }
  // Tagged, so that a change of language retexts it with the key of the moment.
  hints->tag = "lang:" + key;
  viewbits::SetLabel(hints, ResaultTitle::TextOr(key, fallback));
}

void PanelLanServerList::Update() {
  if (Time::Now() >= _nextRefresh) {
    _nextRefresh = Time::Now() + RefreshSeconds;
    updateListToView();
  }
  if (Time::frameCount() == _shownFrame) return;

  if (addressFocused) {
    // Typing goes to the field; confirm joins, escape or the up arrow leave the field.
    const std::string& typed = Input::TextThisFrame();
    for (char c : typed)
      if (addressText.size() < kMaxAddress && static_cast<unsigned char>(c) >= 32 && c != 127) addressText += c;
    if (Input::GetKeyDown(KeyCode::Backspace) && !addressText.empty()) addressText.pop_back();
    if (!typed.empty() || Input::GetKeyDown(KeyCode::Backspace)) {
      _typedLast = true;
      RefreshAddressField();
    }
    // The arrows walk the pad, confirm presses its key; back (escape, a controller's B) closes it.
    int dr = Input::GetKeyDown(KeyCode::DownArrow) - Input::GetKeyDown(KeyCode::UpArrow);
    int dc = Input::GetKeyDown(KeyCode::RightArrow) - Input::GetKeyDown(KeyCode::LeftArrow);
    if (dr || dc) {
      _typedLast = false;
      pad.Move(dr, dc);
      RefreshPad();
    }
    if (Input::GetKeyDown(KeyCode::Confirm)) {
      // A keyboard's Enter joins what was typed; on the pad it presses the key under the cursor.
      if (_typedLast) JoinAddress();
      else PressPadKey(pad.Current());
    }
    if (Input::GetKeyDown(KeyCode::Escape)) FocusAddress(false);
    return;
  }

  int i = curIndex;
  if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::Escape)) {
    HideSelf();
    return;
  }
  // Down or confirm joins the chosen host, or opens the pad when the address field holds the
  // selection (always so while no host is listed). Tab (a keyboard) always opens it, a touch
  // taps the field.
  if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::Confirm)) {
    if (AddressHasSelection())
      FocusAddress(true);
    else
      onClickLevelEvent(servers[curIndex]);
    return;
  }
  if (Input::GetKeyDown(KeyCode::Tab)) {
    FocusAddress(true);
    return;
  }
  // The address field is the stop after the last host: right from there, left back onto it.
  if (Input::GetKeyDown(KeyCode::LeftArrow)) {
    if (addressSelected && !servers.empty()) {
      SelectAddress(false);
    } else {
      int before = curIndex;
      SetSelectServer(i - 1);
      if (curIndex != before && curIndex >= 2) MoveContent(1);
    }
  }
  if (Input::GetKeyDown(KeyCode::RightArrow) && !AddressHasSelection()) {
    if (curIndex + 1 >= static_cast<int>(servers.size())) {
      SelectAddress(true);
    } else {
      int before = curIndex;
      SetSelectServer(i + 1);
      if (curIndex != before && curIndex >= 3) MoveContent(-1);
    }
  }
}
