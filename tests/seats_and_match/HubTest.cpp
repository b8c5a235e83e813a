// Event hubs: subscription order, unsubscription, the seat lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Event.h"
#include "ui/FrontLinks.h"
#include "ui/State_Main.h"
#include "ui/State_RoleCtrl.h"

// Checks that handlers run in subscription order and that a removed one gets no further calls,
// even when removed in mid-raise.
TEST(Event, CallsInSubscriptionOrderAndStopsAfterUnsubscribe) {
  Event<int> e;
  std::vector<std::string> calls;
  auto a = e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  {
    // The end of this scope drops b, so raise 2 reaches a alone.
    Subscription b = e.Scoped([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Raise(1);
  }
  e.Raise(2);
  e.Unsubscribe(a);
  e.Raise(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
  EXPECT_FALSE(e.HasSubscribers());
}

TEST(Event, HandlerMayUnsubscribeAnotherDuringRaise) {
  Event<> e;
  int second = 0;
  Event<>::Id idB = 0;
  // Captures idB by reference, since it gets its value only after this handler is subscribed.
  e.Subscribe([&] { e.Unsubscribe(idB); });
  idB = e.Subscribe([&] { ++second; });
  e.Raise();
  EXPECT_EQ(second, 0);
}
