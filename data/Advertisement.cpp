// Local advertising service: readiness rules and the one-result-per-show guarantee.
#include "data/Advertisement.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"

namespace {
// Decides whether an advertisement may be shown and passes it to a replaceable presenter. Show
// marks the service busy until the presenter reports a result, and IsReady refuses while it is
// busy, so shows do not overlap. The default presenter lives outside the instance and so survives
// ResetForTests.
std::unique_ptr<Advertisement>& Slot() {
  static std::unique_ptr<Advertisement> s;
  return s;
}
Advertisement::Presenter& DefaultPresenter() {
  static Advertisement::Presenter p;
  return p;
}
}  // namespace

Advertisement& Advertisement::Instance() {
  auto& s = Slot();
  if (!s) s.reset(new Advertisement());
  return *s;
}

void Advertisement::ResetForTests() { Slot().reset(); }

void Advertisement::SetDefaultPresenter(Presenter p) {
  DefaultPresenter() = p;
  // A live instance takes the new default only if it has no presenter, so one set by SetPresenter
  // stays.
  if (auto& s = Slot(); s && !s->_presenter) s->_presenter = std::move(p);
}

Advertisement::Advertisement() : _presenter(DefaultPresenter()) {}

bool Advertisement::IsReady(const std::string& placement) const {
  if (!_presenter || _showing) return false;
  if (placement == RewardedPlacement) return true;
  // A desktop has no ad network; an advertisement at every start is opt-in.
  return engine::Settings::Instance().GetBool("ads.interstitial", false);
}

bool Advertisement::Show(const std::string& placement, ResultCallback done) {
  if (!IsReady(placement)) return false;
  // Set before the call, because a presenter may report its result before it returns.
  _showing = true;
  auto answered = std::make_shared<bool>(false);
  bool shown = _presenter(placement, [this, answered, done](ShowResult r) {
    if (*answered) return;  // a presenter that reports twice pays once
    *answered = true;
    // Cleared before done runs, so that done can start another show.
    _showing = false;
    engine::Log::Info("advertisement: ", r == ShowResult::Finished ? "Finished" : r == ShowResult::Skipped ? "Skipped" : "Failed");
    if (done) done(r);
  });
  if (!shown) _showing = false;
  return shown;
}
