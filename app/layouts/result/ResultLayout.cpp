// The results screen: one card with the title, the stars of a mission, the ranking rows or the
// mission message with the gold, and a row of big buttons. The round strip: three pills at the
// top of the screen, each with its round number, a won or lost mark and the time.
#include "app/layouts/result/ResultLayout.h"

#include <string>

#include "app/layouts/main/MenuStyle.h"
#include "engine/core/Resources.h"
#include "engine/ui/UI.h"
#include "ui/PanelResult.h"
#include "ui/PlayerResultItem.h"
#include "ui/ResaultTitle.h"
#include "ui/ResaultTitleCtrl.h"
#include "ui/StarCtrl.h"

namespace layouts {

using namespace engine;
using namespace engine::ui;
using namespace layouts::menu;

namespace {

// The card sits below the mission's round strip (which hangs 68..118 units from the top), so
// both read at once; six ranking rows fit between the title and the buttons.
constexpr float kCardW = 820, kCardH = 556, kCardY = -44;
constexpr float kRowW = 660, kRowH = 54, kRowGap = 6;

void BuildRowTemplate(GameObject* content) {
  GameObject* row = Box(content, "ItemTemplate", {kRowW, kRowH}, {0.5f, 1}, {0, 0});
  RT(row)->pivot = {0.5f, 1};
  Img(row, "UI/Panel", Color(1, 1, 1, 0.08f));
  row->AddComponent<PlayerResultItem>();
  GameObject* rankBg = Box(row, "RankBg", {46, 46}, {0, 0.5f}, {12, 0});
  Img(rankBg, "UI/Round", Color(0, 0, 0, 0.35f), false);
  GameObject* idx = Label(row, "TextIndex", "1", 28, TextLight(), {46, 46}, true);
  RT(idx)->SetAnchor({0, 0.5f});
  RT(idx)->SetAnchoredPosition({12, 0});
  GameObject* ring = Box(row, "HeadRing", {48, 48}, {0, 0.5f}, {68, 0});
  Img(ring, "UI/Round", Color(1, 1, 1, 0.85f), false);
  GameObject* head = Box(row, "Head", {40, 40}, {0, 0.5f}, {72, 0});
  Img(head, "UI/Round", Color::Black(), false);
  // The seat's number on its colour, then the hero it drove as a picture; the player's name with
  // the hero's name under it; "you" beside the device's own row of a LAN match; the wins of this
  // run's rematches.
  GameObject* mark = Label(head, "Number", "", 22, Ink(), {40, 40}, true);
  mark->GetComponent<Text>()->shadowColor = Color(0, 0, 0, 0);
  GameObject* portrait = Box(row, "Portrait", {52, 52}, {0, 0.5f}, {122, 0});
  Img(portrait, "UI/White", Color::White(), false)->preserveAspect = true;
  portrait->SetActive(false);
  GameObject* name = Label(row, "TextName", "", 24, TextLight(), {160, 28}, true, TextAnchor::MiddleLeft);
  RT(name)->SetAnchor({0, 0.5f});
  RT(name)->SetAnchoredPosition({182, 10});
  GameObject* hero = Label(row, "TextHero", "", 17, TextDim(), {160, 22}, false, TextAnchor::MiddleLeft);
  RT(hero)->SetAnchor({0, 0.5f});
  RT(hero)->SetAnchoredPosition({182, -14});
  GameObject* you = Box(row, "You", {64, 26}, {0, 0.5f}, {346, 0});
  Img(you, "UI/Pill", Color(1, 1, 1, 0.9f));
  GameObject* youText = Label(you, "Text", "you", 17, Ink(), {0, 0}, true, TextAnchor::MiddleCenter, "result.you");
  youText->GetComponent<Text>()->shadowColor = Color(0, 0, 0, 0);
  you->SetActive(false);
  GameObject* wins = Label(row, "TextWins", "", 18, TextDim(), {110, 40}, true, TextAnchor::MiddleRight);
  RT(wins)->SetAnchor({1, 0.5f});
  RT(wins)->SetAnchoredPosition({-212, 0});
  GameObject* date = Label(row, "TextDate", "", 28, TextLight(), {220, 44}, true, TextAnchor::MiddleRight);
  RT(date)->SetAnchor({1, 0.5f});
  RT(date)->SetAnchoredPosition({-20, 0});
  // The winner: the mark on top, and under it how long the winner lasted (the time column
  // itself stays empty on this row).
  GameObject* win = Box(row, "Winner", {176, 30}, {1, 0.5f}, {-14, 9});
  Img(win, "UI/Pill", GoldColor());
  GameObject* wl = Label(win, "Text", "\xE2\x99\x9B Winner", 20, Ink(), {0, 0}, true, TextAnchor::MiddleCenter, "result.winner");
  wl->GetComponent<Text>()->shadowColor = Color(0, 0, 0, 0);
  win->SetActive(false);
  GameObject* lasted = Label(row, "TextLasted", "", 16, GoldColor(), {176, 20}, true, TextAnchor::MiddleCenter);
  RT(lasted)->SetAnchor({1, 0.5f});
  RT(lasted)->SetAnchoredPosition({-14, -15});
  lasted->SetActive(false);
  row->SetActive(false);
}

}  // namespace

GameObjectPtr BuildResultPanel() {
  EnsureSprites();
  GameObjectPtr root = GameObject::Create("PanelResult");
  root->AddComponent<RectTransform>()->Stretch();
  Backdrop(root.get(), 0.5f);
  GameObject* card = CardBox(root.get(), "Card", {kCardW, kCardH}, {0, kCardY});

  GameObject* title = Label(card, "Title", "Results", 40, TextLight(), {kCardW - 80, 60}, true);
  RT(title)->SetAnchor({0.5f, 1});
  RT(title)->SetAnchoredPosition({0, -16});
  title->GetComponent<Text>()->outline = 2;

  GameObject* stars = StarRow(card, "Stars", 88, 14);
  RT(stars)->SetAnchor({0.5f, 1});
  RT(stars)->SetAnchoredPosition({0, -92});
  stars->AddComponent<StarCtrl>();
  stars->SetActive(false);

  // A mission's player, beside the title: the vehicle in its colour ring, the name, the hero.
  GameObject* player = Box(card, "Player", {250, 72}, {0, 1}, {30, -14});
  GameObject* pRing = Box(player, "HeadRing", {72, 72}, {0, 0.5f}, {0, 0});
  Img(pRing, "UI/Round", Color(1, 1, 1, 0.85f), false);
  GameObject* pInner = Box(player, "Inner", {64, 64}, {0, 0.5f}, {4, 0});
  Img(pInner, "UI/Round", Color(0.06f, 0.07f, 0.13f, 1), false);
  GameObject* pPic = Box(player, "Portrait", {64, 64}, {0, 0.5f}, {4, 0});
  Img(pPic, "UI/White", Color::White(), false)->preserveAspect = true;
  pPic->SetActive(false);
  GameObject* pName = Label(player, "TextName", "", 24, TextLight(), {166, 28}, true, TextAnchor::MiddleLeft);
  RT(pName)->SetAnchor({0, 0.5f});
  RT(pName)->SetAnchoredPosition({84, 11});
  GameObject* pHero = Label(player, "TextHero", "", 17, TextDim(), {166, 22}, false, TextAnchor::MiddleLeft);
  RT(pHero)->SetAnchor({0, 0.5f});
  RT(pHero)->SetAnchoredPosition({84, -14});
  player->SetActive(false);

  GameObject* content = Box(card, "Content", {kRowW, 6 * (kRowH + kRowGap)}, {0.5f, 1}, {0, -86});
  BuildRowTemplate(content);

  GameObject* textBg = Box(card, "TextBg", {kCardW - 80, 120}, {0.5f, 0.5f}, {0, -20});
  Img(textBg, "UI/Panel", Color(0, 0, 0, 0.30f));
  GameObject* msg = Label(textBg, "TextSingle", "", 28, TextLight(), {kCardW - 120, 104}, true);
  msg->GetComponent<Text>()->lineSpacing = 1.1f;
  GameObject* rec = Box(textBg, "NewRecord", {180, 40}, {1, 1}, {10, 20});
  rec->transform.localEuler = Vec3(0, 0, -8);
  Img(rec, "UI/Pill", Color(0.95f, 0.30f, 0.45f, 1));
  Label(rec, "Text", "New record!", 22, TextLight(), {0, 0}, true, TextAnchor::MiddleCenter, "result.newRecord");
  rec->SetActive(false);
  textBg->SetActive(false);

  // The gold: a coin and the amount, shown once a mission is won.
  GameObject* gift = Label(card, "GiftNum", "0", 44, GoldColor(), {200, 60}, true, TextAnchor::MiddleLeft);
  RT(gift)->SetAnchoredPosition({120, -120});
  gift->GetComponent<Text>()->outline = 2;
  gift->GetComponent<Text>()->outlineColor = Color(0.35f, 0.2f, 0.0f, 0.8f);
  GameObject* coin = Box(gift, "Coin", {54, 54}, {0, 0.5f}, {-66, 0});
  Img(coin, "Menu/Coin", Color::White(), false);
  Label(coin, "C", "$", 30, Color(0.55f, 0.32f, 0.02f, 1), {0, 0}, true);
  GameObject* plus = Label(gift, "Plus", "+", 44, GoldColor(), {40, 60}, true);
  RT(plus)->SetAnchor({0, 0.5f});
  RT(plus)->SetAnchoredPosition({-110, 0});
  gift->SetActive(false);

  GameObject* buttons = Box(card, "Buttons", {kCardW - 40, 76}, {0.5f, 0}, {0, 26});
  auto big = [&](const char* name, const char* key, const char* text, Color c, float w) {
    GameObject* b = Btn(buttons, name, {w, 68}, "UI/Pill", c, text, 26, TextLight(), key);
    b->GetComponent<engine::ui::Button>()->pressedScale = 0.94f;
    return b;
  };
  // A won mission shows four of them in one row (the remote walks it with left and right).
  big("BtnHome", "result.home", "\xE2\x8C\x82 Home", Color(0.30f, 0.36f, 0.52f, 1), 140);
  big("BtnRestart", "result.retry", "\xE2\x86\xBB Retry", Color(0.20f, 0.55f, 0.95f, 1), 150)->SetActive(false);
  big("BtnNext", "result.next", "Next Level \xE2\x96\xB6", Good(), 190)->SetActive(false);
  big("BtnReplay", "result.replay", "\xE2\x96\xB6 Replay", Color(0.45f, 0.36f, 0.85f, 1), 150)->SetActive(false);
  big("BtnShare", "result.share", "Share", Color(0.4f, 0.4f, 0.4f, 1), 140)->SetActive(false);
  GameObject* ad = big("BtnAD", "result.double", "Watch for 2x gold", Color(0.95f, 0.62f, 0.12f, 1), 240);
  ad->Find("Text")->GetComponent<Text>()->fontSize = 22;
  ad->SetActive(false);
  // The keys, under the card: up leaves for the menu at once, so it is named.
  GameObject* hints = Label(root.get(), "Hints", "\xE2\x86\x90\xE2\x86\x92 choose \xC2\xB7 Enter press \xC2\xB7 R replay \xC2\xB7 \xE2\x86\x91 menu",
                            19, TextDim(), {kCardW, 26}, false, TextAnchor::MiddleCenter, "result.hints");
  RT(hints)->SetAnchoredPosition({0, kCardY - kCardH / 2 - 22});

  root->AddComponent<PanelResult>()->rowStep = kRowH + kRowGap;
  return root;
}

void RegisterResultPanel() {
  if (Resources::Has("Prefabs/PanelResult")) return;
  Resources::RegisterBuilder("Prefabs/PanelResult", [] { return BuildResultPanel(); });
}

GameObject* BuildRoundStrip(GameObject* uiParent) {
  if (!uiParent) return nullptr;
  EnsureSprites();
  const float w = 176, h = 46, gap = 8;
  // Stacked in the left column under the round and time, clear of the arena.
  GameObject* strip = Box(uiParent, "ResultTitles", {w, 3 * h + 2 * gap}, {0, 0.5f}, {22, -88});
  for (int i = 0; i < 3; ++i) {
    GameObject* t = Box(strip, "Title" + std::to_string(i + 1), {w, h}, {0.5f, 0.5f}, {0, (1 - i) * (h + gap)});
    Img(t, "UI/Pill", Color(0.03f, 0.05f, 0.12f, 0.72f));
    GameObject* round = Label(t, "Round", "R" + std::to_string(i + 1), 20, TextDim(), {44, 40}, true);
    RT(round)->SetAnchor({0, 0.5f});
    RT(round)->SetAnchoredPosition({8, 0});
    GameObject* yes = Box(t, "Yes", {34, 34}, {0, 0.5f}, {52, 0});
    Img(yes, "UI/Round", Good(), false);
    Label(yes, "Mark", "\xE2\x9C\x93", 24, TextLight(), {0, 0}, true);
    GameObject* no = Box(t, "No", {34, 34}, {0, 0.5f}, {52, 0});
    Img(no, "UI/Round", Bad(), false);
    Label(no, "Mark", "\xE2\x9C\x97", 24, TextLight(), {0, 0}, true);
    GameObject* time = Label(t, "Time", "", 20, TextLight(), {84, 40}, true, TextAnchor::MiddleRight);
    RT(time)->SetAnchor({1, 0.5f});
    RT(time)->SetAnchoredPosition({-12, 0});
    auto* title = t->AddComponent<ResaultTitle>();
    title->Yes = yes;
    title->No = no;
    title->timeText = time;
  }
  auto* ctrl = strip->AddComponent<ResaultTitleCtrl>();
  ctrl->titleObj1 = strip->Find("Title1");
  ctrl->titleObj2 = strip->Find("Title2");
  ctrl->titleObj3 = strip->Find("Title3");
  ctrl->title1 = ctrl->titleObj1->GetComponent<ResaultTitle>();
  ctrl->title2 = ctrl->titleObj2->GetComponent<ResaultTitle>();
  ctrl->title3 = ctrl->titleObj3->GetComponent<ResaultTitle>();
  return strip;
}

}  // namespace layouts
