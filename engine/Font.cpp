// Font lookup and text layout. fontconfig answers "which file draws this language", SDL2_ttf
// gives metrics; both answers are cached because labels ask every frame.
#include "engine/Font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/Locale.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::map<std::string, FontFace>& FaceCache() {
  static std::map<std::string, FontFace> m;
  return m;
}
std::map<std::string, std::unique_ptr<FontInstance>>& Instances() {
  static std::map<std::string, std::unique_ptr<FontInstance>> m;
  return m;
}
long long g_fontFrame = 0;
// A face unused this many frames is closed, and no more than the budget are open at once (the
// least recently used goes first). Laying out a steady label needs no face at all once its
// glyphs' metrics are cached, so the budget only bounds what new text opens.
constexpr long long kFontIdleFrames = 120;
constexpr size_t kOpenFaceBudget = 8;

// fontconfig's language names for the tags the game uses.
std::string FcLang(const std::string& tag) {
  std::string t = tag;
  std::replace(t.begin(), t.end(), '_', '-');
  std::string low = t;
  std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
  if (low == "zh-hans" || low == "zh" || low == "zh-cn" || low == "zh-sg" || low == "chinesesimplified") return "zh-cn";
  if (low == "zh-hant" || low == "zh-tw" || low == "chinesetraditional") return "zh-tw";
  if (low == "zh-hk" || low == "zh-mo") return "zh-hk";
  if (low.rfind("ja", 0) == 0) return "ja";
  if (low.rfind("ko", 0) == 0) return "ko";
  return low.empty() ? "en" : low;
}

bool IsCjkLang(const std::string& fc) { return fc == "zh-cn" || fc == "zh-tw" || fc == "zh-hk" || fc == "ja" || fc == "ko"; }

FontFace Match(const std::string& family, const std::string& lang, bool bold) {
  FontFace f;
  if (!FcInit()) return f;
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!lang.empty()) FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  if (m) {
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    int index = 0;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) f.file = reinterpret_cast<char*>(file);
    if (FcPatternGetInteger(m, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
    if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch && fam) f.family = reinterpret_cast<char*>(fam);
    FcPatternDestroy(m);
  }
  FcPatternDestroy(p);
  return f;
}
}  // namespace

// A face of one font file, shared by the instances of every size drawn from it.
struct SharedFace {
  std::string file;
  int index = 0;
  TTF_Font* font = nullptr;
  int size = 0;  // the size the face is set to now
  long long lastUse = 0;
  void Close();
};

namespace {
// The faces open now. Never destroyed: the table below closes its faces at exit.
std::vector<SharedFace*>& OpenList() {
  static auto* v = new std::vector<SharedFace*>;
  return *v;
}
struct FaceTable {
  std::map<std::string, SharedFace> faces;  // by file and index; entries stay (instances point at them)
  ~FaceTable() {
    for (auto& [k, f] : faces)
      if (f.font && TTF_WasInit()) TTF_CloseFont(f.font);
  }
};
SharedFace& FaceFor(const std::string& file, int index) {
  static FaceTable table;
  SharedFace& f = table.faces[file + "#" + std::to_string(index)];
  f.file = file;
  f.index = index;
  return f;
}
}  // namespace

void SharedFace::Close() {
  if (!font) return;
  if (TTF_WasInit()) TTF_CloseFont(font);
  font = nullptr;
  auto& open = OpenList();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

bool Fonts::Init() {
  static int state = 0;  // 0 unknown, 1 ok, -1 failed
  if (state == 0) {
    if (TTF_WasInit() || TTF_Init() == 0) state = 1;
    else {
      Log::Error("fonts unavailable: ", TTF_GetError());
      state = -1;
    }
  }
  return state > 0;
}

void Fonts::SetDefaultLanguage(const std::string& tag) { SetDefaultTextLanguage(tag); }
const std::string& Fonts::DefaultLanguage() { return DefaultTextLanguage(); }

FontFace Fonts::FaceFor(const std::string& tag, bool bold, const std::string& family) {
  std::string lang = FcLang(tag.empty() ? DefaultTextLanguage() : tag);
  std::string key = lang + "|" + (bold ? "b" : "r") + "|" + family;
  auto& cache = FaceCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  FontFace f;
  if (!family.empty()) f = Match(family, lang, bold);
  if (!f.valid()) {
    // One family for every language keeps the look the same when the language changes; its
    // Latin letters are clean and its CJK faces cover the Asian languages of the game.
    std::string fam = "Noto Sans CJK SC";
    if (lang == "ja") fam = "Noto Sans CJK JP";
    else if (lang == "ko") fam = "Noto Sans CJK KR";
    else if (lang == "zh-tw") fam = "Noto Sans CJK TC";
    else if (lang == "zh-hk") fam = "Noto Sans CJK HK";
    f = Match(fam, lang, bold);
    if (f.valid() && f.family.find("CJK") == std::string::npos && IsCjkLang(lang)) f = Match("sans-serif", lang, bold);
  }
  if (!f.valid()) f = Match("sans-serif", "", bold);
  if (!f.valid()) Log::Warning("no font found for language ", tag);
  cache[key] = f;
  return f;
}

FontInstance* Fonts::Open(const FontFace& face, int px) {
  if (!face.valid() || !Init()) return nullptr;
  px = std::clamp(px, 4, 400);
  std::string key = face.file + "#" + std::to_string(face.index) + "@" + std::to_string(px);
  auto& m = Instances();
  if (auto it = m.find(key); it != m.end()) return it->second.get();
  auto inst = std::make_unique<FontInstance>();
  inst->_file = face.file;
  inst->_index = face.index;
  inst->_size = px;
  if (!inst->OpenFace()) {
    Log::Warning("cannot open font ", face.file, ": ", TTF_GetError());
    m[key] = nullptr;
    return nullptr;
  }
  TTF_Font* f = inst->_face->font;  // at the instance's size: just opened for it
  inst->_ascent = TTF_FontAscent(f);
  inst->_lineHeight = TTF_FontHeight(f);
  inst->_kerning = TTF_GetFontKerning(f) != 0;
  FontInstance* raw = inst.get();
  m[key] = std::move(inst);
  return raw;
}

bool FontInstance::OpenFace() const {
  _lastUse = g_fontFrame;
  if (!_face) _face = &FaceFor(_file, _index);
  SharedFace& f = *_face;
  f.lastUse = g_fontFrame;
  if (!f.font) {
    // The budget holds within a frame too. Callers hold a face only for the call that asked
    // for it, and the instances' caches keep a closed face's answers, so closing the least
    // recently used one here is safe and rarely reopened.
    auto& open = OpenList();
    if (open.size() >= kOpenFaceBudget) {
      auto oldest = std::min_element(open.begin(), open.end(), [](auto* a, auto* b) { return a->lastUse < b->lastUse; });
      (*oldest)->Close();
    }
    f.font = TTF_OpenFontIndex(f.file.c_str(), _size, f.index);
    if (!f.font) return false;
    TTF_SetFontHinting(f.font, TTF_HINTING_LIGHT);
    f.size = _size;
    open.push_back(&f);
  }
  if (f.size != _size) {
    if (TTF_SetFontSize(f.font, _size) != 0) return false;
    f.size = _size;
  }
  return true;
}

bool FontInstance::isOpen() const { return _face && _face->font; }

TTF_Font* FontInstance::ttf() const { return OpenFace() ? _face->font : nullptr; }

int Fonts::OpenFaces() { return static_cast<int>(OpenList().size()); }

int Fonts::Trim() {
  ++g_fontFrame;
  auto& open = OpenList();
  std::vector<SharedFace*> idle;
  for (SharedFace* f : open)
    if (g_fontFrame - f->lastUse > kFontIdleFrames) idle.push_back(f);
  for (SharedFace* f : idle) f->Close();
  return static_cast<int>(open.size());
}

std::vector<FontInstance*> Fonts::Chain(const std::string& tag, bool bold, int px, const std::string& family) {
  // Labels ask every frame; fontconfig answers take far longer than a frame allows.
  static std::map<std::string, std::vector<FontInstance*>> cache;
  std::string key = tag + "|" + DefaultTextLanguage() + "|" + (bold ? "b" : "r") + "|" + std::to_string(px) + "|" + family;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<FontInstance*> out;
  if (auto* a = Open(FaceFor(tag, bold, family), px)) out.push_back(a);
  // Fallbacks: the CJK face for the language (or Simplified Chinese), then any sans face.
  std::string lang = FcLang(tag.empty() ? DefaultTextLanguage() : tag);
  if (auto* b = Open(FaceFor(IsCjkLang(lang) ? tag : "zh-Hans", bold), px); b && std::find(out.begin(), out.end(), b) == out.end())
    out.push_back(b);
  // The last resort is the same face at every size: asked of fontconfig once, not once a size.
  static const FontFace lastResort[2] = {Match("DejaVu Sans", "", false), Match("DejaVu Sans", "", true)};
  if (auto* c = Open(lastResort[bold ? 1 : 0], px); c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  cache[key] = out;
  return out;
}

FontInstance::~FontInstance() = default;

bool FontInstance::HasGlyph(uint32_t cp) const {
  auto it = _hasCache.find(cp);
  if (it != _hasCache.end()) return it->second;
  TTF_Font* font = ttf();
  bool has = font && TTF_GlyphIsProvided32(font, cp) != 0;
  _hasCache[cp] = has;
  return has;
}

const FontInstance::Metrics& FontInstance::GlyphMetrics(uint32_t cp) const {
  auto it = _metricsCache.find(cp);
  if (it != _metricsCache.end()) return it->second;
  Metrics m;
  TTF_Font* font = ttf();
  if (font && TTF_GlyphMetrics32(font, cp, &m.minx, &m.maxx, &m.miny, &m.maxy, &m.advance) == 0) m.ok = true;
  return _metricsCache[cp] = m;
}

int FontInstance::Kerning(uint32_t prev, uint32_t cp) const {
  if (!_kerning || !prev) return 0;
  // Cached like the metrics, so laying out a steady label every frame keeps its face closed.
  const uint64_t pair = (uint64_t(prev) << 32) | cp;
  if (auto it = _kernCache.find(pair); it != _kernCache.end()) return it->second;
  TTF_Font* font = ttf();
  return _kernCache[pair] = font ? TTF_GetFontKerningSizeGlyphs32(font, prev, cp) : 0;
}

std::vector<uint32_t> Fonts::DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = s[i];
    uint32_t cp = 0xFFFD;
    int len = 1;
    if (c < 0x80) cp = c;
    else if ((c >> 5) == 6 && i + 1 < n) { cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F); len = 2; }
    else if ((c >> 4) == 14 && i + 2 < n) { cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F); len = 3; }
    else if ((c >> 3) == 30 && i + 3 < n) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      len = 4;
    }
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { cp = 0xFFFD; len = k; break; }
    out.push_back(cp);
    i += len;
  }
  return out;
}

namespace {
bool IsCjkChar(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

// The usual rules of Chinese and Japanese line breaking: these never begin a line (closing
// brackets and punctuation, the prolonged sound mark, small kana, iteration marks) ...
bool NoLineStart(uint32_t cp) {
  static const char32_t kChars[] =
      U"\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F\u30FB\u3009\u300B\u300D\u300F\u3011\u3015\u3017"
      U"\u3019\uFF09\uFF3D\uFF5D\u2019\u201D\u30FC\u301C\u309D\u309E\u30FD\u30FE\u3005"
      U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
      U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u2026";
  for (char32_t c : kChars)
    if (c && c == cp) return true;
  return false;
}
// ... and these never end one (opening brackets).
bool NoLineEnd(uint32_t cp) {
  static const char32_t kChars[] = U"\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\uFF08\uFF3B\uFF5B\u2018\u201C";
  for (char32_t c : kChars)
    if (c && c == cp) return true;
  return false;
}
}  // namespace

bool Fonts::IsCjkLanguage(const std::string& tag) { return IsCjkLang(FcLang(tag.empty() ? DefaultTextLanguage() : tag)); }

TextLayoutResult Fonts::Layout(const std::string& utf8, const std::vector<FontInstance*>& chain, float wrapWidth,
                               float lineSpacing, const std::string& languageTag) {
  TextLayoutResult r;
  if (chain.empty()) return r;
  FontInstance* main = chain[0];
  float lineH = main->lineHeight() * lineSpacing;
  auto cps = DecodeUtf8(utf8);
  if (!IsCjkLanguage(languageTag)) {
    // The faces that draw every language of the game carry the CJK ellipsis, dots centred in a
    // full em. Latin-script text sets it as its own face's full stops on the baseline, which is
    // the form of a Latin face's ellipsis and keeps the weight of the letters around it.
    for (size_t i = 0; i < cps.size(); ++i)
      if (cps[i] == 0x2026) {
        cps[i] = '.';
        cps.insert(cps.begin() + long(i), 2, uint32_t('.'));
        i += 2;
      }
  }
  float x = 0, y = 0;
  size_t lineStart = 0;          // index into r.glyphs
  int breakGlyph = -1;           // glyph index after which a line may break
  float breakX = 0;
  uint32_t prev = 0;
  FontInstance* prevFont = nullptr;
  auto endLine = [&](float width) {
    r.lineWidths.push_back(width);
    r.width = std::max(r.width, width);
    y += lineH;
    x = 0;
    lineStart = r.glyphs.size();
    breakGlyph = -1;
    prev = 0;
    prevFont = nullptr;
  };
  for (uint32_t cp : cps) {
    if (cp == '\r') continue;
    if (cp == '\n') { endLine(x); continue; }
    FontInstance* f = main;
    for (auto* c : chain)
      if (c->HasGlyph(cp)) { f = c; break; }
    const auto& m = f->GlyphMetrics(cp);
    float adv = float(m.advance);
    if (f == prevFont) x += f->Kerning(prev, cp);
    if (wrapWidth > 0 && x + adv > wrapWidth && r.glyphs.size() > lineStart) {
      if (breakGlyph >= int(lineStart) && !IsCjkChar(cp) && cp != ' ') {
        // Move the word after the last break to the next line.
        size_t from = size_t(breakGlyph) + 1;
        float shift = from < r.glyphs.size() ? r.glyphs[from].x : x;
        float width = breakX;
        std::vector<GlyphPlacement> moved(r.glyphs.begin() + from, r.glyphs.end());
        r.glyphs.resize(from);
        endLine(width);
        for (auto& g : moved) {
          g.x -= shift;
          g.y = y + (main->ascent() - g.font->ascent());
          r.glyphs.push_back(g);
        }
        if (!moved.empty()) x = moved.back().x + moved.back().font->GlyphMetrics(moved.back().codepoint).advance;
      } else if (cp != ' ') {
        // A character that may not begin a line takes the one before it along (and an opening
        // bracket never stays behind at a line's end), as long as the line keeps something.
        const size_t n = r.glyphs.size();
        size_t carry = NoLineStart(cp) ? 1 : 0;
        while (carry > 0 && n > lineStart + carry && NoLineStart(r.glyphs[n - carry].codepoint)) ++carry;
        while (n > lineStart + carry && NoLineEnd(r.glyphs[n - 1 - carry].codepoint)) ++carry;
        if (carry > 0 && n > lineStart + carry) {
          const size_t from = r.glyphs.size() - carry;
          const float shift = r.glyphs[from].x;
          std::vector<GlyphPlacement> moved(r.glyphs.begin() + from, r.glyphs.end());
          r.glyphs.resize(from);
          endLine(shift);
          for (auto& g : moved) {
            g.x -= shift;
            g.y = y + (main->ascent() - g.font->ascent());
            r.glyphs.push_back(g);
          }
          x = moved.back().x + moved.back().font->GlyphMetrics(moved.back().codepoint).advance;
          prev = moved.back().codepoint;
          prevFont = moved.back().font;
        } else {
          endLine(x);
        }
      }
    }
    if (cp == ' ' && x == 0 && r.glyphs.size() == lineStart && !r.lineWidths.empty()) continue;  // no leading space after a wrap
    GlyphPlacement g{f, cp, x, y + float(main->ascent() - f->ascent())};
    r.glyphs.push_back(g);
    if (cp == ' ') { breakGlyph = int(r.glyphs.size()) - 1; breakX = x; }
    else if (IsCjkChar(cp)) { breakGlyph = int(r.glyphs.size()) - 1; breakX = x + adv; }
    x += adv;
    prev = cp;
    prevFont = f;
  }
  r.lineWidths.push_back(x);
  r.width = std::max(r.width, x);
  r.height = y + lineH;
  return r;
}

Vec2 Fonts::Measure(const std::string& utf8, const std::string& tag, bool bold, int px, float wrapWidth) {
  auto chain = Chain(tag, bold, px);
  if (chain.empty()) return {0, 0};
  auto r = Layout(utf8, chain, wrapWidth, 1.0f, tag);
  return {r.width, r.height};
}

}  // namespace engine
