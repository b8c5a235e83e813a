// The sizes of one font file share one FreeType face, switched to the size each asks for: a
// label growing through forty sizes opens one face, and every size still measures and draws at
// its own size whichever size was asked for last.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/Font.h"

using namespace engine;

namespace {
void CloseIdleFaces() {
  for (int i = 0; i < 200; ++i) Fonts::Trim();
}
}  // namespace

TEST(FontFaces, EverySizeOfAFileSharesOneFaceAndMeasuresAndDrawsAtItsOwnSize) {
  if (!Fonts::Init()) GTEST_SKIP() << "no fonts";
  const FontFace face = Fonts::FaceFor("en");
  ASSERT_TRUE(face.valid());
  CloseIdleFaces();
  ASSERT_EQ(Fonts::OpenFaces(), 0);

  // A growing label: every size is an instance of its own, all on one face.
  std::vector<FontInstance*> sizes;
  for (int px = 21; px <= 99; px += 2) sizes.push_back(Fonts::Open(face, px));
  for (FontInstance* f : sizes) ASSERT_NE(f, nullptr);
  EXPECT_EQ(Fonts::OpenFaces(), 1);

  // Interleaved asks, each answered at its own size: the face is switched between them.
  FontInstance* small = Fonts::Open(face, 23);
  FontInstance* big = Fonts::Open(face, 69);
  const int smallW = small->GlyphMetrics('W').advance;
  const int bigW = big->GlyphMetrics('W').advance;
  EXPECT_NEAR(bigW, 3 * smallW, 3) << "69 px is three times 23 px";
  EXPECT_GT(big->lineHeight(), 2 * small->lineHeight());

  const SDL_Color white{255, 255, 255, 255};
  struct Case {
    FontInstance* font;
    uint32_t cp;
  } draws[] = {{big, 'M'}, {small, 'M'}, {big, 'g'}, {small, 'g'}};
  for (const Case& c : draws) {
    SCOPED_TRACE(c.font->pixelSize());
    SDL_Surface* s = TTF_RenderGlyph32_Blended(c.font->ttf(), c.cp, white);
    ASSERT_NE(s, nullptr) << TTF_GetError();
    // A rendered glyph is a line box tall at the size it was drawn.
    EXPECT_EQ(s->h, c.font->lineHeight());
    SDL_FreeSurface(s);
  }

  // Unused, the face closes; the sizes' measurements stay and it opens again when asked.
  CloseIdleFaces();
  EXPECT_EQ(Fonts::OpenFaces(), 0);
  EXPECT_EQ(big->GlyphMetrics('W').advance, bigW);
  EXPECT_EQ(Fonts::OpenFaces(), 0) << "a cached measurement needs no face";
  SDL_Surface* s = TTF_RenderGlyph32_Blended(small->ttf(), 'W', white);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->h, small->lineHeight());
  SDL_FreeSurface(s);
  EXPECT_EQ(Fonts::OpenFaces(), 1);
}
