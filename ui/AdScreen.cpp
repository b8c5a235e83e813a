// The local advertisement screen.
#include "ui/AdScreen.h"

#include <cmath>

#include "data/LanguageData.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Builds a modal ad entirely in code and drives it to one reported result. Open creates the
// canvas, the clip, the progress bar and the skip button, then puts itself in g_current and takes
// the key hold. Update adds frame time to elapsed, from which Animate derives each picture. Skip
// and the end of the clip both go through Finish, while OnDestroy covers a screen torn down from
// outside. _reported is shared by these paths and keeps the callback to a single call.
AdScreen* g_current = nullptr;

// Returns the text so the caller can style it further. The language tag is read once, when the
// label is made.
Text* AddLabel(GameObject* parent, const std::string& name, const std::string& text, int size, Vec2 box) {
  GameObject* o = CreateUIObject(name, parent, box);
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->language = LanguageData::Instance().CurrentLanguageTag();
  return t;
}

// Indexed by disc number in Open, so it needs at least as many entries as the loop there creates
// discs, now four.
const Color kDiscColors[] = {Color::Hex(0xff5a5f), Color::Hex(0x3ec6ff), Color::Hex(0xffd23f), Color::Hex(0x7ee081)};
}  // namespace

AdScreen* AdScreen::Current() { return g_current; }

AdScreen* AdScreen::Open(const std::string& placement, Advertisement::ResultCallback done) {
  // One ad at a time: a second Open gets null and its callback is dropped uncalled, so the caller
  // has to check the result.
  if (g_current) return nullptr;
  auto& lang = LanguageData::Instance();
  GameObjectPtr root = CreateCanvasObject("AdScreen");
  root->GetComponent<Canvas>()->sortingOrder = 1000;  // above every screen and popup
  auto* self = root->AddComponent<AdScreen>();
  self->placement = placement;
  // Decided by the placement name alone; every other name gets the close label and a bare number
  // as countdown.
  self->rewarded = placement == Advertisement::RewardedPlacement;
  self->duration = static_cast<float>(Settings::Instance().GetDouble("ads.seconds", 5.0));
  // Animate divides by duration, so a setting of 0 or below must not get through; 0.2 becomes 1.
  if (self->duration < 1) self->duration = 1;
  self->done = std::move(done);

  // The backdrop takes every tap, so nothing under the ad reacts.
  GameObject* bg = CreateUIObject("Backdrop", root.get());
  RT(bg)->Stretch();
  bg->AddComponent<Image>()->color = Color::Hex(0x141a33);
  GameObject* glow = CreateUIObject("Glow", root.get(), {900, 900});
  auto* glowImg = glow->AddComponent<Image>();
  glowImg->sprite = sprites::Get("UI/Glow");
  glowImg->color = Color(0.35f, 0.45f, 1.0f, 0.25f);
  // The decorative images give up raycasts, which leaves taps to the backdrop and the skip button.
  glowImg->raycastTarget = false;

  // The clip: a little arena (checkered floor inside its crash edge) with four vehicles.
  GameObject* stage = CreateUIObject("Stage", root.get(), {360, 360});
  RT(stage)->SetAnchoredPosition({0, 10});
  auto* edge = stage->AddComponent<Image>();
  edge->sprite = sprites::Get("UI/Panel");
  edge->type = ImageType::Sliced;
  edge->color = Color::Hex(0xffd23f);
  edge->raycastTarget = false;
  GameObject* floor = CreateUIObject("Floor", stage, {344, 344});
  auto* floorImg = floor->AddComponent<Image>();
  floorImg->sprite = sprites::Get("UI/Panel");
  floorImg->type = ImageType::Sliced;
  floorImg->color = Color::Hex(0x2b3a67);
  floorImg->raycastTarget = false;
  constexpr int kTiles = 6;
  for (int i = 0; i < kTiles * kTiles; ++i) {
    // Keeps the squares whose row and column add up to an even number, 18 of the 36. Index 7 is
    // row 1, column 1, sum 2, and is drawn; index 8 gives 3 and is left out.
    if ((i / kTiles + i % kTiles) % 2) continue;
    GameObject* tile = CreateUIObject("Tile", floor, {48, 48});
    // Centres the grid on the floor: columns 0 to 5 land at -130 to 130 in steps of 52, leaving
    // gaps of 4 between tiles 48 wide.
    RT(tile)->SetAnchoredPosition({(i % kTiles - 2.5f) * 52, (i / kTiles - 2.5f) * 52});
    auto* t = tile->AddComponent<Image>();
    t->color = Color(1, 1, 1, 0.06f);
    t->raycastTarget = false;
  }
  for (int i = 0; i < 4; ++i) {
    GameObject* d = CreateUIObject("Disc" + std::to_string(i), stage, {60, 60});
    auto* ring = d->AddComponent<Image>();
    ring->sprite = sprites::Get("UI/Round");
    ring->color = Color::White();
    ring->raycastTarget = false;
    GameObject* body = CreateUIObject("Body", d, {50, 50});
    auto* img = body->AddComponent<Image>();
    img->sprite = sprites::Get("UI/Round");
    img->color = kDiscColors[i];
    img->raycastTarget = false;
    GameObject* shine = CreateUIObject("Shine", body, {14, 14});
    RT(shine)->SetAnchoredPosition({-8, 10});
    auto* n = shine->AddComponent<Image>();
    n->sprite = sprites::Get("UI/Round");
    n->color = Color(1, 1, 1, 0.9f);
    n->raycastTarget = false;
    // The position in this list sets the disc's phase in Animate.
    self->discs.push_back(d);
  }

  Text* title = AddLabel(root.get(), "Title", "WHIRLBUMP", 50, {900, 64});
  title->bold = true;
  title->outline = 2;
  title->outlineColor = Color::Hex(0x2f5bd3);
  RT(title->gameObject())->SetAnchoredPosition({0, 262});
  Text* tag = AddLabel(root.get(), "Caption", lang.GetText("ad.tagline"), 24, {900, 36});
  RT(tag->gameObject())->SetAnchoredPosition({0, 216});
  tag->color = Color(1, 1, 1, 0.75f);

  GameObject* bar = CreateUIObject("Progress", root.get(), {520, 12});
  RT(bar)->SetAnchoredPosition({0, -206});
  auto* track = bar->AddComponent<Image>();
  track->sprite = sprites::Get("UI/Pill");
  track->type = ImageType::Sliced;
  track->color = Color(1, 1, 1, 0.15f);
  track->raycastTarget = false;
  GameObject* fill = CreateUIObject("Fill", bar, {520, 12});
  RT(fill)->Stretch();
  self->progress = fill->AddComponent<Image>();
  self->progress->type = ImageType::Filled;
  self->progress->fillAmount = 0;
  self->progress->color = Color::Hex(0xffd23f);
  self->progress->raycastTarget = false;

  // Starts empty; the Animate call at the end of Open writes the first value.
  self->countdownText = AddLabel(root.get(), "Countdown", "", 26, {600, 36});
  RT(self->countdownText->gameObject())->SetAnchoredPosition({0, -240});

  // Marked as what it is, top left.
  GameObject* badge = CreateUIObject("Badge", root.get(), {190, 40});
  RT(badge)->SetAnchor({0, 1});
  RT(badge)->SetAnchoredPosition({28, -36});
  auto* badgeImg = badge->AddComponent<Image>();
  badgeImg->sprite = sprites::Get("UI/Pill");
  badgeImg->type = ImageType::Sliced;
  badgeImg->color = Color(0, 0, 0, 0.35f);
  badgeImg->raycastTarget = false;
  AddLabel(badge, "Text", lang.GetText("ad.title"), 20, {190, 40})->color = Color(1, 1, 1, 0.7f);

  // Top right, where a player looks for a way out of an advertisement.
  GameObject* skip = CreateUIObject("Skip", root.get(), {170, 56});
  RT(skip)->SetAnchor({1, 1});
  RT(skip)->SetAnchoredPosition({-28, -28});
  auto* skipImg = skip->AddComponent<Image>();
  skipImg->sprite = sprites::Get("UI/Pill");
  skipImg->type = ImageType::Sliced;
  // raycastTarget is not cleared here as it is on the other images, because this one has to take
  // the button's taps.
  skipImg->color = Color(1, 1, 1, 0.18f);
  auto* skipBtn = skip->AddComponent<Button>();
  skipBtn->navigable = false;
  AddLabel(skip, "Text", lang.GetText(self->rewarded ? "ad.skip" : "ad.close"), 26, {170, 56});
  AdScreen* raw = self;
  skipBtn->onClick.AddListener([raw] { raw->Skip(); });

  Scene::Root()->AddChild(root);
  // From here on Open refuses further ads, until Finish or OnDestroy clears the pointer.
  g_current = self;
  // The ad takes every key while it shows: the screen behind must not open or start anything
  // (the remote's Back still skips it, read through the hold).
  Input::HoldKeys(self);
  // Places the discs and fills in the countdown at once, so nothing waits for the first Update to
  // look right.
  self->Animate();
  engine::Log::Info("advertisement: showing ", placement, " for ", self->duration, " s");
  return self;
}

// Computes everything from elapsed and keeps no state of its own, so the motion doesn't depend on
// the frame rate and a repeated call gives the same picture.
void AdScreen::Animate() {
  float t = elapsed;
  // Four vehicles circling in pairs; each pair meets and bounces apart once a second.
  for (size_t i = 0; i < discs.size(); ++i) {
    // A quarter turn per disc, in radians, which spreads the four evenly around the circle.
    float phase = static_cast<float>(i) * 1.5707963f;
    // The distance from the centre swings between 74 and 146 once a second.
    float r = 110 + 36 * std::sin(t * 6.2831853f + phase);
    float a = t * 1.7f + phase;
    discs[i]->transform.localPosition = Vec3(r * std::cos(a), r * std::sin(a), 0);
    // Width varies from 0.92 to 1.08 about twice a second, and height takes the opposite change:
    // 1.08 wide goes with 0.92 high.
    float squash = 1 + 0.08f * std::cos(t * 12.566f + phase);
    discs[i]->transform.localScale = Vec3(squash, 2 - squash, 1);
  }
  if (progress) progress->fillAmount = std::min(1.0f, elapsed / duration);
  if (countdownText) {
    // Rounded up, so 0 appears only when the time is over: with 5 seconds, 4.2 elapsed still shows
    // 1.
    int left = static_cast<int>(std::ceil(duration - elapsed));
    if (left < 0) left = 0;
    countdownText->text = rewarded ? LanguageData::FormatArgs(LanguageData::Instance().GetText("ad.countdown"), left)
                                   : std::to_string(left);
  }
}

void AdScreen::Update() {
  if (_reported) return;
  elapsed += static_cast<float>(Time::deltaTime());
  // Tested before the end of the clip, so Escape in the very last frame counts as skipped. Open
  // gave this screen the key hold, hence the read that names the holder.
  if (Input::GetKeyDownHeld(this, KeyCode::Escape)) {
    Skip();
    return;
  }
  if (elapsed >= duration) {
    // Pinned so that the last picture shows a full bar and a countdown of 0 even after a long
    // frame.
    elapsed = duration;
    Animate();
    Finish(ShowResult::Finished);
    return;
  }
  Animate();
}

void AdScreen::Skip() {
  Finish(ShowResult::Skipped);
}

// The order matters. _reported is set first, so the OnDestroy that follows from Destroy doesn't
// report Failed as well. The current screen and the key hold are released before the callback
// runs, which lets the callback open another ad.
void AdScreen::Finish(ShowResult r) {
  if (_reported) return;
  _reported = true;
  if (g_current == this) g_current = nullptr;
  if (Input::KeysHolder() == this) Input::HoldKeys(nullptr);
  // Moved to a local because the member may be gone once Destroy has been called; after that line
  // only locals are used.
  auto cb = std::move(done);
  done = nullptr;
  Destroy(gameObject());
  if (cb) cb(r);
}

// Also runs after a normal Finish, where _reported stops it from reporting again. The pointer and
// the hold are released only if they are still this screen's, since the callback may already have
// opened the next ad.
void AdScreen::OnDestroy() {
  if (g_current == this) g_current = nullptr;
  if (Input::KeysHolder() == this) Input::HoldKeys(nullptr);
  if (_reported) return;
  _reported = true;
  auto cb = std::move(done);
  done = nullptr;
  if (cb) cb(ShowResult::Failed);
}
