// The join code's pad: keys, typing and pasting, and what the field shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/CodePad.h"

namespace {

TEST(CodePad, KeysTypingAndPastingGiveTheCode) {
  struct Case {
    const char* name;
    std::string start;
    std::vector<std::string> keys;
    std::string clipboard;
    std::string code;
    // Counts the Apply calls that return false, which is not the same as leaving the code
    // unchanged: "ok" changes nothing yet counts 0.
    int refused;
  };
  const Case cases[] = {
      {"symbols", "", {"K", "7", "Q", "X", "2", "M"}, "", "K7QX2M", 0},
      {"full refuses more", "K7QX2M", {"A", "B"}, "", "K7QX2M", 2},
      {"look-alikes are no keys", "", {"0", "O", "1", "I", "L", "a"}, "", "", 6},
      {"delete", "K7Q", {"del", "del", "del", "del"}, "", "", 1},
      {"paste a shown code", "AB", {"paste"}, " k7q-x2m\n", "K7QX2M", 0},
      {"paste of something else leaves the code", "AB", {"paste"}, "hello there", "AB", 1},
      {"ok changes nothing", "K7", {"ok"}, "", "K7", 0},
  };
  // One string carries through all keys of a case, so order matters: from "K7Q" three "del" empty
  // it and only the fourth is refused.
  for (const auto& c : cases) {
    std::string code = c.start;
    int refused = 0;
    for (const auto& k : c.keys)
      if (!CodePad::Apply(code, k, c.clipboard)) ++refused;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(refused, c.refused) << c.name;
  }
  // The same string runs through the three Type calls: four symbols, then a refused "0", then "2"
  // and "M" fill it to six; true means something was taken, not everything.
  std::string typed;
  EXPECT_TRUE(CodePad::Type(typed, "k7q-x"));
  EXPECT_EQ(typed, "K7QX");
  EXPECT_FALSE(CodePad::Type(typed, "0"));
  EXPECT_TRUE(CodePad::Type(typed, "2m9"));  // the seventh symbol does not fit
  EXPECT_EQ(typed, "K7QX2M");
  EXPECT_EQ(CodePad::Shown("K7QX"), "K7Q-X__");
  EXPECT_EQ(CodePad::Shown(""), "___-___");
}

TEST(CodePad, TheCursorStaysOnAKey) {
  CodePad pad;
  // Moves are row then column and stop at the edges: 20 to the right ends on "9", the first row's
  // last key.
  pad.Move(0, -1);
  EXPECT_EQ(pad.Current(), "2");
  pad.Move(0, 20);
  EXPECT_EQ(pad.Current(), "9");
  pad.Move(3, 0);  // the fourth row is shorter: its last key
  EXPECT_EQ(pad.Current(), "del");
  pad.Move(1, 0);
  EXPECT_EQ(pad.Current(), "ok");
  pad.Move(5, -9);
  EXPECT_EQ(pad.Current(), "paste");
  // Every symbol of the codes has its key.
  std::string all;
  for (const auto& row : CodePad::Rows())
    for (const auto& k : row)
      if (k.size() == 1) all += k;
  EXPECT_EQ(all, "23456789ABCDEFGHJKMNPQRSTUVWXYZ");
}

}  // namespace
