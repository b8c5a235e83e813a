// Game configuration: resolution cycle, mission rewards, advertisement calls.
#include "data/GameConfig.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "data/DataCenter.h"
#include "data/FrontEndLinks.h"
#include "data/GoldPayer.h"
#include "data/LanguageData.h"
#include "data/Rewards.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {
// Chooses the screen resolution or window size, computes mission rewards and starts
// advertisements. Display functions come in three layers: those given by SetDisplay, then the
// platform's, then built-in fallbacks, and CurrentDisplay merges them afresh at each call.
// autoChangeDisplay steps through window sizes when a window can be set, and otherwise through
// lower resolutions derived from the screen size read at construction. Both ways report the
// outcome in a popup. A finished rewarded advertisement pays gold through HandleShowResult, while
// ShowRewardedAd2x leaves the result to its caller.
std::unique_ptr<GameConfig>& Slot() {
  static std::unique_ptr<GameConfig> s;
  return s;
}

std::string ReadDeviceModel() {
  // The board's product name where the firmware tells it, else the kernel and machine.
  std::ifstream f("/sys/devices/virtual/dmi/id/product_name");
  std::string name;
  if (f && std::getline(f, name)) {
    while (!name.empty() && (name.back() == ' ' || name.back() == '\n' || name.back() == '\r')) name.pop_back();
    // A name that was empty or only blanks falls through to the kernel name.
    if (!name.empty()) return name;
  }
  utsname u{};
  if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
  return "Desktop";
}

// Without the platform (headless tools, or before the game starts) the screen is the UI's
// reference size and a new resolution can only be logged; the platform's display
// (SetPlatformDisplay: the game's window) takes the place of these, and what SetDisplay gives
// takes the place of both.
GameConfig::Display FallbackDisplay() {
  GameConfig::Display d;
  d.currentSize = [](int& w, int& h) {
    w = 1280;
    h = 720;
  };
  d.setResolution = [](int w, int h, bool) { engine::Log::Info("display: resolution ", w, "x", h, " (no window)"); };
  d.deviceModel = ReadDeviceModel;
  return d;
}

GameConfig::Display& PlatformDisplay() {
  static GameConfig::Display d;
  return d;
}

GameConfig::Display& GivenDisplay() {
  static GameConfig::Display d;
  return d;
}

// Fills each gap separately, so a display that gives only currentSize still gets the other
// functions from the lower layers. The first three functions are therefore set in the result;
// displayBounds and setWindow come only from SetDisplay and may be empty.
GameConfig::Display CurrentDisplay() {
  GameConfig::Display d = GivenDisplay();
  const GameConfig::Display& p = PlatformDisplay();
  GameConfig::Display f = FallbackDisplay();
  if (!d.currentSize) d.currentSize = p.currentSize ? p.currentSize : f.currentSize;
  if (!d.setResolution) d.setResolution = p.setResolution ? p.setResolution : f.setResolution;
  if (!d.deviceModel) d.deviceModel = p.deviceModel ? p.deviceModel : f.deviceModel;
  return d;
}
}  // namespace

void GameConfig::SetDisplay(Display d) {
  // The two are kept only as a pair: autoChangeDisplay tests setWindow alone, and NextWindowSize
  // then calls displayBounds without a test.
  if (!d.displayBounds || !d.setWindow) d.displayBounds = nullptr, d.setWindow = nullptr;
  GivenDisplay() = std::move(d);
}

void GameConfig::SetPlatformDisplay(Display d) {
  d.displayBounds = nullptr, d.setWindow = nullptr;
  PlatformDisplay() = std::move(d);
}

GameConfig& GameConfig::Instance() {
  auto& s = Slot();
  if (!s) s.reset(new GameConfig());
  return *s;
}

void GameConfig::ResetForTests() { Slot().reset(); }

// The size is read once here, so a display installed after the first Instance() does not alter it.
GameConfig::GameConfig() { CurrentDisplay().currentSize(ScreenWidth, ScreenHeight); }

void GameConfig::Init() {
  SystemInfo_deviceModel = CurrentDisplay().deviceModel();
  InitDisplay();
}

void GameConfig::InitDisplay() {
  // Caps very tall screens: 3840x2160 becomes 3413x1920.
  if (ScreenHeight > 1920) ChangeDisplay(1920);
}

void GameConfig::autoChangeDisplay() {
  if (CurrentDisplay().setWindow) {
    NextWindowSize();
    return;
  }
  static const int targets[] = {960, 1024, 1136, 1280};
  // ppi holds the next step. With ScreenHeight 1080 and ppi 0, calls give 960, then 1024; 1136 is
  // not below 1080, so the third call restores 1080 and the cycle starts over.
  int k = ppi;
  ppi = k + 1;
  if (k >= 0 && k <= 3 && ScreenHeight > targets[k]) {
    ChangeDisplay(targets[k]);
    return;
  }
  ppi = 0;
  ChangeDisplay(ScreenHeight);
}

void GameConfig::ChangeDisplay(int scaleH) {
  // Never goes above the height read at construction.
  int height = std::min(ScreenHeight, scaleH);
  int curW = 0, curH = 0;
  CurrentDisplay().currentSize(curW, curH);
  if (curH <= 0 || height <= 0) {
    engine::Log::Warning("display: no usable screen size (", curW, "x", curH, "); resolution unchanged");
    return;
  }
  // Keeps the current aspect ratio, rounding down: 1920x1080 at height 960 gives 1706. The product
  // is taken in 64 bits so that it cannot overflow int.
  int width = static_cast<int>(static_cast<int64_t>(height) * curW / curH);
  // A 1080x1920 screen gives exactly 639 at this height, and it is widened to an even 640.
  if (width == 639 && height == 1136) width = 640;
  CurrentDisplay().setResolution(width, height, true);
  lastWidth = width;
  lastHeight = height;
  FrontEndLinks::Popup(std::to_string(width) + "x" + std::to_string(height));
}

namespace {
// Falls back to the given English text when the key is missing or its text is empty.
std::string Text(const char* key, const char* fallback) {
  std::string t = LanguageData::Instance().GetText(key, "");
  return t == LanguageData::Missing || t.empty() ? fallback : t;
}
}  // namespace

void GameConfig::NextWindowSize() {
  const Display d = CurrentDisplay();
  auto& s = engine::Settings::Instance();
  int bw = 0, bh = 0;
  if (!d.displayBounds(bw, bh) || bw <= 0 || bh <= 0) bw = bh = 0;  // unknown: every size
  std::vector<WindowSize> sizes;
  for (const auto& z : kWindowSizes)
    if (bw == 0 || (z.width <= bw && z.height <= bh)) sizes.push_back(z);
  // Keeps at least one entry, so sizes[0] exists even on a display smaller than every listed size.
  if (sizes.empty()) sizes.push_back(kWindowSizes[0]);
  // The step after the current choice; a size not in the list continues at the first.
  const int n = static_cast<int>(sizes.size());
  // Indexes 0 to n - 1 are window sizes and n stands for fullscreen. With three sizes, the last
  // one (index 2) leads to 3, fullscreen, and the step after that returns to 0.
  int next = 0;
  if (s.GetBool("display.fullscreen", false)) {
    next = 0;
  } else {
    const int w = s.GetInt("display.width", 1280), h = s.GetInt("display.height", 720);
    for (int i = 0; i < n; ++i)
      if (sizes[i].width == w && sizes[i].height == h) next = i + 1;  // n: fullscreen
  }
  std::string text;
  if (next == n) {
    // The settings are written only if the switch works; otherwise next becomes 0 and the block
    // below applies the first size, adding its text to this one.
    if (d.setWindow(0, 0, true)) {
      s.SetPersistent("display.fullscreen", "true");
      text = Text("popup.fullscreen", "Fullscreen");
    } else {
      // Without a window there is no fullscreen: go round to the first size.
      next = 0;
      text = Text("popup.noFullscreen", "No fullscreen without a window") + "; ";
    }
  }
  // Tested again rather than joined by an else, because a failed fullscreen switch has just set
  // next to 0.
  if (next < n) {
    const WindowSize z = sizes[next];
    const bool ok = d.setWindow(z.width, z.height, false);
    // Saved even when setWindow failed, since the popup then promises this size from the next
    // start. SetPersistent takes text, hence the conversions.
    s.SetPersistent("display.fullscreen", "false");
    s.SetPersistent("display.width", std::to_string(z.width));
    s.SetPersistent("display.height", std::to_string(z.height));
    std::string t = Text(ok ? "popup.window" : "popup.windowNext", ok ? "Window {0}" : "Window {0} from the next start");
    const auto at = t.find("{0}");
    const std::string size = std::to_string(z.width) + "x" + std::to_string(z.height);
    if (at != std::string::npos) t.replace(at, 3, size);
    text += t;
    lastWidth = z.width;
    lastHeight = z.height;
  }
  engine::Log::Info("display: ", text);
  FrontEndLinks::Popup(text);
}

// Grows with the square of the id: mission 0 gives 1 * 5 = 5, mission 1 gives 2 * 16 = 32, mission
// 2 gives 3 * 27 = 81.
int GameConfig::getMissonGift(int missonId) { return (missonId + 1) * (missonId * 11 + 5); }

void GameConfig::ShowAd() {
  auto& ads = Advertisement::Instance();
  // No callback is passed, so this advertisement pays nothing whatever its result.
  if (ads.IsReady(Advertisement::DefaultPlacement)) ads.Show(Advertisement::DefaultPlacement, nullptr);
}

void GameConfig::ShowRewardedAd() {
  auto& ads = Advertisement::Instance();
  if (!ads.IsReady(Advertisement::RewardedPlacement)) return;
  // Looks the instance up when the result arrives instead of capturing this, so the callback does
  // not depend on the object that started the show.
  ads.Show(Advertisement::RewardedPlacement, [](ShowResult r) { GameConfig::Instance().HandleShowResult(r); });
}

void GameConfig::HandleShowResult(ShowResult result) {
  // A skipped or failed advertisement pays nothing and shows no popup.
  if (result != ShowResult::Finished) return;
  GoldPayer::PayAdWatched();
  std::string text = LanguageData::Instance().GetText("popup.gold", "");
  if (text == LanguageData::Missing) text = "Gold +{0}";
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(Rewards::kAdGold));
  FrontEndLinks::Popup(text);
  // Raised after the payment, so that a listener does not refresh before the gold is paid.
  FrontEndLinks::ChangedInfo();
}

// The callback receives every result, including Skipped and Failed, and must decide about the
// reward itself. When no advertisement is ready it is not called at all, so the caller must not
// wait for it.
void GameConfig::ShowRewardedAd2x(std::function<void(ShowResult)> callback) {
  auto& ads = Advertisement::Instance();
  if (!ads.IsReady(Advertisement::RewardedPlacement)) return;
  ads.Show(Advertisement::RewardedPlacement, std::move(callback));
}
