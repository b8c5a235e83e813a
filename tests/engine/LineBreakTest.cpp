// Chinese and Japanese text wrapped at every width from narrow to wide: no line begins with a
// closing mark, the prolonged sound mark or a small kana, no line ends with an opening bracket,
// and every line still fits unless it is a single character.
#include <gtest/gtest.h>

#include <string>

#include "engine/Font.h"

using namespace engine;

namespace {
bool Among(uint32_t cp, const std::u32string& set) { return set.find(static_cast<char32_t>(cp)) != std::u32string::npos; }
}  // namespace

TEST(LineBreak, CjkLinesKeepClosingMarksAndSmallKanaOffTheirStartAtEveryWidth) {
  if (!Fonts::Init()) GTEST_SKIP() << "no fonts";
  const std::u32string noStart = U"、。，．！？：；・」』）】〉》ーァィゥェォッャュョぁぃぅぇぉっゃゅょ";
  const std::u32string noEnd = U"「『（【〈《";
  struct Case {
    const char* lang;
    const char* text;
  } cases[] = {
      {"ja", "このアリーナを購入するとヒーローが解放されます"},
      {"ja", "「ヒーロー」を選んでください。ショップで、ゴールドを使います！ラウンドはあと一回。"},
      {"zh-Hans", "购买这个竞技场后解锁英雄。至少需要两名玩家才能开始（主机除外），请稍候！"},
  };
  for (const Case& c : cases) {
    auto chain = Fonts::Chain(c.lang, false, 20);
    ASSERT_FALSE(chain.empty()) << c.lang;
    // From four characters a line: narrower, some line must break a rule.
    for (float w = 84; w <= 420; w += 3) {
      TextLayoutResult r = Fonts::Layout(c.text, chain, w);
      ASSERT_FALSE(r.glyphs.empty());
      for (size_t i = 1; i < r.glyphs.size(); ++i) {
        if (r.glyphs[i].y == r.glyphs[i - 1].y) continue;
        EXPECT_FALSE(Among(r.glyphs[i].codepoint, noStart)) << c.text << " at width " << w << ": line starts with U+"
                                                            << std::hex << r.glyphs[i].codepoint;
        EXPECT_FALSE(Among(r.glyphs[i - 1].codepoint, noEnd)) << c.text << " at width " << w;
      }
      for (float lw : r.lineWidths) EXPECT_LE(lw, w + 30) << c.text << " at width " << w;  // one glyph of slack
    }
  }
}
