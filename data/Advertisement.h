// The local advertising service of desktop builds. There is no ad network: a rewarded video is a
// full-screen ad screen that plays a short animated clip with a countdown and can be skipped; its
// end reports Finished, Skipped or Failed to the caller's callback on the main thread. The
// interstitial is ready only when the setting "ads.interstitial" is on.
#pragma once
#include <functional>
#include <string>

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class Advertisement {
 public:
  using ResultCallback = std::function<void(ShowResult)>;
  // Shows the ad for a placement and calls done exactly once with the result. Returns false
  // when it cannot show anything (the callback is then not called).
  using Presenter = std::function<bool(const std::string& placement, ResultCallback done)>;

  static Advertisement& Instance();
  static void ResetForTests();

  static constexpr const char* RewardedPlacement = "rewardedVideo";
  static constexpr const char* DefaultPlacement = "video";

  bool IsReady(const std::string& placement = DefaultPlacement) const;
  // Shows the ad when ready; the result goes to done (may be empty). False when not shown.
  bool Show(const std::string& placement, ResultCallback done);
  bool isShowing() const { return _showing; }

  // Replaces what puts the ad on screen (the ad screen by default; tests plug their own).
  void SetPresenter(Presenter p) { _presenter = std::move(p); }
  // What puts the ad on screen in every new instance: the application installs the ad screen
  // (ui/AdScreen) at start; without one nothing can be shown.
  static void SetDefaultPresenter(Presenter p);

 private:
  Advertisement();
  Presenter _presenter;
  bool _showing = false;
};
