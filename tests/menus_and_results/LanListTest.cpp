// The LAN list driven by the arrows, confirm and back alone, with games listed: the address field
// is the stop after the last host, so a remote reaches the digit pad in every state of the list,
// and a down or confirm on a host still joins that host. Hosts announce on an in-memory network.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "lan/LocalClientLogic.h"
#include "lan/MessageBuffer.h"
#include "lan/MsgStreamCtrl.h"
#include "lan/TestNetwork.h"
#include "tests/menus_and_results/UiBFixture.h"
#include "ui/PanelLanServerList.h"

using namespace engine;

namespace {

constexpr uint32_t kDevice = 0x0A000063;  // 10.0.0.99
constexpr uint32_t kHosts = 0x0A000001;   // 10.0.0.1, .2, ...

class LanListTest : public UiBTest {
 protected:
  void SetUp() override {
    net = lan::TestNetwork::Create();
    MsgStreamCtrl::SetManualForTests(true);
    lan::SetSocketFactory(net->FactoryAt(kDevice));
    UiBTest::SetUp();
    _logSub = Log::Subscribe([this](const std::string& m, const std::string&, LogType) {
      if (m.rfind("PanelLanServerList: joining", 0) == 0) joins.push_back(m);
    });
    OpenMenu();
    Grid()->EnterMode(2);
    Frame();
    client = LocalClientLogic::Instance();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->isWork());
    ASSERT_TRUE(List() && List()->gameObject()->activeInHierarchy());
  }
  void TearDown() override {
    Log::Unsubscribe(_logSub);
    hosts.clear();
    UiBTest::TearDown();
    lan::SetSocketFactory(nullptr);
    MsgStreamCtrl::SetManualForTests(false);
  }
  PanelGameModel* Grid() const { return Find("GameModel")->GetComponent<PanelGameModel>(); }
  PanelLanServerList* List() const {
    GameObject* o = Find("PanelLanServerList");
    return o ? o->GetComponent<PanelLanServerList>() : nullptr;
  }
  // Host n (0-based) announces itself once; the list shows it from the next frame.
  void Announce(int n) {
    while (static_cast<int>(hosts.size()) <= n) {
      std::string err;
      hosts.push_back(net->Open(kHosts + static_cast<uint32_t>(hosts.size()), 17789, err));
      ASSERT_TRUE(hosts.back()) << err;
    }
    MessageBuffer m(MsgType::CS_SERVER_ADDRESS);
    m.WriteInt(150000000 + n);
    m.WriteString("host" + std::to_string(n));
    m.setId(-1);
    std::string err;
    int port = Settings::Instance().GetInt("lan.clientPort", 17787);
    ASSERT_TRUE(hosts[n]->SendTo({kDevice, static_cast<uint16_t>(port)}, m.Bytes().data(), m.Bytes().size(), err)) << err;
    client->stream()->Pump(++now);
    Frame();
  }
  std::string HostAddress(int n) const { return lan::IPEndPoint{kHosts + static_cast<uint32_t>(n), 17789}.ToString(); }
  bool Shown(const std::string& path) const { return UiBTest::Shown("PanelLanServerList/Image/" + path); }
  bool Lime(GameObject* o) const {
    auto* img = o ? o->GetComponent<ui::Image>() : nullptr;
    return img && img->color == Color(138 / 255.0f, 1, 0, 1);
  }
  int LimeHosts() const {
    int n = 0;
    for (auto* s : List()->servers) n += Lime(s);
    return n;
  }
  std::string HintKey() const { return Find("PanelLanServerList/Image/Hints")->tag; }

  std::shared_ptr<lan::TestNetwork> net;
  std::vector<std::unique_ptr<lan::DatagramSocket>> hosts;
  LocalClientLogic* client = nullptr;
  std::vector<std::string> joins;
  int64_t now = 1000;

 private:
  int _logSub = 0;
};

TEST_F(LanListTest, TheArrowsReachTheAddressPadPastTheLastHostAndDownStillJoinsAHost) {
  const int L = KeyCode::LeftArrow, R = KeyCode::RightArrow, D = KeyCode::DownArrow, C = KeyCode::Confirm,
            E = KeyCode::Escape;
  struct Case {
    const char* name;
    int hostCount;
    std::vector<int> keys;
    int host;           // the host holding the selection, -1: the address field
    bool pad;           // the pad is open
    std::string joined; // the listed host joined, if any
  };
  // Hosts stay listed from one case to the next (they expire only after seconds of silence), so
  // the cases go from fewer hosts to more.
  const Case cases[] = {
      {"no host: the field holds the selection, down opens the pad", 0, {D}, -1, true, ""},
      {"no host: right and left leave it there", 0, {R, L, R}, -1, false, ""},
      {"down on the field opens the pad", 1, {R, D}, -1, true, ""},
      {"back closes the pad onto the field", 1, {R, C, E}, -1, false, ""},
      {"then down joins nobody, it opens the pad again", 1, {R, C, E, D}, -1, true, ""},
      {"and left goes back to the host, down joins it", 1, {R, C, E, L, D}, 0, false, "0"},
      {"down joins the first host", 3, {D}, 0, false, "0"},
      {"confirm joins the chosen host", 3, {R, C}, 1, false, "1"},
      {"right past the last host: the field", 3, {R, R, R}, -1, false, ""},
      {"no wrap beyond the field", 3, {R, R, R, R, R}, -1, false, ""},
      {"left from the field: back on the last host", 3, {R, R, R, L}, 2, false, ""},
      {"confirm on the field opens the pad", 3, {R, R, R, C}, -1, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh visit of the list for each case.
    if (List()->addressFocused) Tap(KeyCode::Escape);
    Tap(KeyCode::Escape);
    ASSERT_FALSE(List()->gameObject()->activeInHierarchy());
    Grid()->EnterMode(2);
    Frame();
    for (int i = 0; i < c.hostCount; ++i) Announce(i);
    ASSERT_EQ(static_cast<int>(List()->servers.size()), c.hostCount);
    joins.clear();
    for (int k : c.keys) Tap(k);
    EXPECT_EQ(List()->addressFocused, c.pad);
    EXPECT_EQ(Shown("Pad"), c.pad);
    EXPECT_EQ(List()->AddressHasSelection(), c.host < 0);
    // One mark on screen: the lime tile of the chosen host or the ring of the field, never both.
    EXPECT_EQ(Shown("Address/Field/Focus"), c.host < 0 || c.pad);
    if (c.host >= 0) {
      EXPECT_EQ(List()->curIndex, c.host);
      EXPECT_TRUE(Lime(List()->servers[c.host]));
    }
    EXPECT_EQ(LimeHosts(), c.host >= 0 ? 1 : 0);
    std::vector<std::string> want;
    if (!c.joined.empty()) want.push_back("PanelLanServerList: joining the listed host " + HostAddress(std::stoi(c.joined)));
    EXPECT_EQ(joins, want);
    // The hint line names what the keys do here.
    EXPECT_EQ(HintKey(), c.pad ? "lang:lan.padHints"
                         : c.hostCount == 0 ? "lang:lan.hintsEmpty"
                         : c.host < 0 ? "lang:lan.hintsAddress"
                                      : "lang:lan.hints");
  }
}

// The list is refreshed every 2 s and whenever a host appears: neither takes the selection from
// the host or the field the remote chose, and the strip stays where it shows the chosen host.
TEST_F(LanListTest, ARefreshKeepsTheChosenHostOrFieldAndTheStripWhereItShowsIt) {
  for (int i = 0; i < 5; ++i) Announce(i);
  float start = List()->content->transform.localPosition.x;
  for (int i = 0; i < 3; ++i) Tap(KeyCode::RightArrow);
  ASSERT_EQ(List()->curIndex, 3);
  float shifted = List()->content->transform.localPosition.x;
  EXPECT_FLOAT_EQ(shifted, start - PanelLanServerList::ItemStep);
  RunFor(PanelLanServerList::RefreshSeconds + 0.1);
  Announce(5);
  EXPECT_EQ(List()->curIndex, 3);
  EXPECT_TRUE(Lime(List()->servers[3]));
  EXPECT_EQ(LimeHosts(), 1);
  EXPECT_FLOAT_EQ(List()->content->transform.localPosition.x, shifted);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(joins, std::vector<std::string>{"PanelLanServerList: joining the listed host " + HostAddress(3)});

  // The field chosen: a refresh and a newcomer leave the selection on it.
  for (int i = 0; i < 3; ++i) Tap(KeyCode::RightArrow);
  ASSERT_TRUE(List()->addressSelected);
  RunFor(PanelLanServerList::RefreshSeconds + 0.1);
  Announce(6);
  EXPECT_TRUE(List()->AddressHasSelection());
  EXPECT_EQ(LimeHosts(), 0);

  // A new visit starts on the first host with the strip at its start.
  Tap(KeyCode::Escape);
  Grid()->EnterMode(2);
  Frame();
  EXPECT_FALSE(List()->AddressHasSelection());
  EXPECT_EQ(List()->curIndex, 0);
  EXPECT_FLOAT_EQ(List()->content->transform.localPosition.x, start);
}

}  // namespace
