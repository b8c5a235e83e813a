// The mission strip: the match's round tally shown round by round.
#include "ui/ResaultTitleCtrl.h"

#include "match/GameLogic.h"

namespace {
// Shows the match's three round results and passes changes on to the tally kept by GameLogic. The
// tally is the lasting record and the titles only display it: setters write the tally first, then
// the title, and Refresh copies the tally back onto a title. Awake finds the titles, and Start
// shows the strip in a single-player match and hides it in other modes. The current strip is
// reachable through this pointer.
ResaultTitleCtrl* g_instance = nullptr;
}

ResaultTitleCtrl* ResaultTitleCtrl::Instance() { return g_instance; }

ResaultTitleCtrl::ResaultTitleCtrl() { g_instance = this; }
ResaultTitleCtrl::~ResaultTitleCtrl() {
  if (g_instance == this) g_instance = nullptr;
}

void ResaultTitleCtrl::FindTitles() {
  if (auto* self = gameObject()) {
    if (!titleObj1) titleObj1 = self->FindDeep("Title1");
    if (!titleObj2) titleObj2 = self->FindDeep("Title2");
    if (!titleObj3) titleObj3 = self->FindDeep("Title3");
  }
  // The title pointers are derived afresh from the objects; a missing one stays null and its round
  // is just not displayed.
  title1 = titleObj1 ? titleObj1->GetComponent<ResaultTitle>() : nullptr;
  title2 = titleObj2 ? titleObj2->GetComponent<ResaultTitle>() : nullptr;
  title3 = titleObj3 ? titleObj3->GetComponent<ResaultTitle>() : nullptr;
}

void ResaultTitleCtrl::Awake() {
  g_instance = this;
  FindTitles();
}

void ResaultTitleCtrl::Start() {
  if (GameLogic::Instance().isModel(GameModel::Single))
    Show();
  else
    Hide();
}

void ResaultTitleCtrl::OnDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

ResaultTitle* ResaultTitleCtrl::TitleOf(int round) const {
  switch (round) {
    case 1: return title1;
    case 2: return title2;
    case 3: return title3;
    default: return nullptr;
  }
}

void ResaultTitleCtrl::Show() {
  if (gameObject()) gameObject()->SetActive(true);
}

void ResaultTitleCtrl::Hide() {
  // Hiding also clears the whole tally, so stars and times must be read before this is called.
  ClearTitle();
  if (gameObject()) gameObject()->SetActive(false);
}

namespace {
MissionTally& Tally() { return GameLogic::Instance().roundTally; }
}  // namespace

void ResaultTitleCtrl::Refresh(int round) {
  ResaultTitle* t = TitleOf(round);
  if (!t) return;
  // Positive is a won round, negative a lost one, and 0 leaves the title blank.
  const int outcome = Tally().Outcome(round);
  if (outcome == 0) {
    t->SetNone();
    return;
  }
  t->SetYes(outcome > 0);
  t->SetTime(Tally().Time(round));
}

void ResaultTitleCtrl::setYesOrNo(int round, bool isYes) {
  // The tally is written even when the round's title is missing, so the star count does not depend
  // on the layout.
  Tally().Set(round, isYes);
  if (auto* t = TitleOf(round)) t->SetYes(isYes);
}

void ResaultTitleCtrl::setTime(int round, int time) {
  Tally().SetTime(round, time);
  if (auto* t = TitleOf(round)) t->SetTime(time);
}

void ResaultTitleCtrl::ClearTitle() {
  Tally().Clear();
  for (int r = 1; r <= 3; ++r)
    if (auto* t = TitleOf(r)) t->SetNone();
}

void ResaultTitleCtrl::ClearTitle(int round) {
  Tally().Clear(round);
  if (auto* t = TitleOf(round)) t->SetNone();
}

int ResaultTitleCtrl::getYesCount() const { return Tally().YesCount(); }

int ResaultTitleCtrl::get3rTime() const { return Tally().ThreeRoundTime(); }
