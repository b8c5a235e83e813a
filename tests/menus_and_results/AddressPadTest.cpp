// The LAN address pad: key sequences and the text they leave, and the cursor kept on a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/AddressPad.h"

namespace {

struct Case {
  const char* name;
  std::string start;
  std::vector<std::string> keys;
  std::string text;
  int refused;  // keys that left the text as it was (other than "ok")
};

TEST(AddressPad, KeySequencesGiveTheText) {
  const std::string full = "255.255.255.255:65535";
  const Case cases[] = {
      {"loopback", "", {"1", "2", "7", ".", "0", ".", "0", ".", "1"}, "127.0.0.1", 0},
      {"with port", "10.0.0.2", {":", "1", "7", "7", "8", "8"}, "10.0.0.2:17788", 0},
      {"delete on empty", "", {"del", "del", "5"}, "5", 2},
      {"delete then retype", "192.168.1.29", {"del", "del", "2", "0"}, "192.168.1.20", 0},
      {"delete all", "1.2", {"del", "del", "del", "del"}, "", 1},
      {"too long refused", full, {"1", ".", ":"}, full, 3},
      {"delete makes room again", full, {"del", "9"}, "255.255.255.255:65539", 0},
      {"ok and unknown keys leave the text", "1.2.3.4", {"ok", "a", "12", ""}, "1.2.3.4", 3},
  };
  for (const Case& c : cases) {
    std::string text = c.start;
    int refused = 0;
    for (const std::string& k : c.keys)
      if (!AddressPad::Apply(text, k)) ++refused;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(refused, c.refused) << c.name;
    EXPECT_LE(text.size(), AddressPad::MaxLength) << c.name;
  }
}

TEST(AddressPad, CursorStaysOnAKeyAcrossRowsOfDifferentLengths) {
  AddressPad p;
  p.Move(-1, -1);
  EXPECT_EQ(p.Current(), "1");
  p.Move(0, 10);
  EXPECT_EQ(p.Current(), "5");
  p.Move(1, 0);
  EXPECT_EQ(p.Current(), "0");
  p.Move(1, 0);  // the last row is shorter: the column is pulled onto its last key
  EXPECT_EQ(p.Current(), "ok");
  p.Move(5, 0);
  EXPECT_EQ(p.Current(), "ok");
  p.Move(0, -2);
  EXPECT_EQ(p.Current(), ":");
}

}  // namespace
