// The strip of three round titles shown during a mission. It shows the match's round tally; its
// setters write into that tally, so the results screen reads the same stars and times.
#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "ui/ResaultTitle.h"

class ResaultTitleCtrl : public engine::Component {
 public:
  // The live strip, or null when none exists.
  static ResaultTitleCtrl* Instance();

  engine::GameObject* titleObj1 = nullptr;
  engine::GameObject* titleObj2 = nullptr;
  engine::GameObject* titleObj3 = nullptr;
  ResaultTitle* title1 = nullptr;
  ResaultTitle* title2 = nullptr;
  ResaultTitle* title3 = nullptr;

  ResaultTitleCtrl();
  ~ResaultTitleCtrl() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // A copy finds its titles again as the children "Title1".."Title3".
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<ResaultTitleCtrl>(); }

  void Show();
  void Hide();
  // Rounds 1..3; any other round is ignored.
  void setYesOrNo(int round, bool isYes);
  void setTime(int round, int time);
  void ClearTitle();
  void ClearTitle(int round);
  // Shows the tally's outcome and time of round again.
  void Refresh(int round);
  int getYesCount() const;
  // Sum of the three round times when all three were won, else 0.
  int get3rTime() const;

 private:
  ResaultTitle* TitleOf(int round) const;
  void FindTitles();
};
