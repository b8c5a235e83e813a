// Text lookups, the system-language rule, switching, and the shipped text table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "data/LanguageData.h"
#include "data/MallData.h"
#include "engine/Font.h"
#include "engine/core/Resources.h"

namespace {
// Small table with one entry for each lookup case: "popup.09" is only in zh and "mall.btn02" only
// in en, "dup" appears twice in one list, and "fr" is present but empty. "languageType" sits
// beside the languages but holds their display names, so it must not be listed as a language
// itself.
const char* kTable = R"({"languages": {
  "zh": [{"id": "popup.09", "text": "金币不足"}, {"id": "dup", "text": "first"}, {"id": "dup", "text": "second"}],
  "languageType": [{"id": "zh", "text": "简体中文"}, {"id": "en", "text": "English"}],
  "en": [{"id": "mall.btn02", "text": "In use"}],
  "fr": []
}})";

// Gives each test a LanguageData that holds only kTable. The language is set by hand after
// loading, because a new instance takes it from the machine's locale and the results would then
// depend on where the suite runs.
struct FreshLanguage : ::testing::Test {
  void SetUp() override {
    LanguageData::ResetForTests();
    ld = &LanguageData::Instance();
    ASSERT_TRUE(ld->LoadFromText(kTable));
    ld->SetLang("zh");
  }
  void TearDown() override { LanguageData::ResetForTests(); }
  LanguageData* ld = nullptr;
};

// Sets an environment variable for one scope.
struct EnvVar {
  // A null value unsets the variable, while "" sets it to an empty string; the locale test needs
  // both. The old value is copied into a string because the pointer from getenv may not survive
  // the setenv that follows.
  EnvVar(const char* n, const char* v) : name(n) {
    if (const char* old = std::getenv(n)) had = true, before = old;
    if (v) ::setenv(n, v, 1); else ::unsetenv(n);
  }
  // Guards for the same variable may be nested: they are destroyed in reverse order, so each puts
  // back what it found. The had flag keeps a variable that was unset apart from one that was
  // empty.
  ~EnvVar() {
    if (had) ::setenv(name, before.c_str(), 1); else ::unsetenv(name);
  }
  const char* name;
  bool had = false;
  std::string before;
};
}  // namespace

TEST_F(FreshLanguage, LookupRules) {
  EXPECT_EQ(ld->GetText("popup.09"), "金币不足");
  EXPECT_EQ(ld->GetText("popup.09", "en"), "+_+");       // key absent in that language
  EXPECT_EQ(ld->GetText("popup.09", "de"), "+_+");       // language absent
  EXPECT_EQ(ld->GetText("Popup.09"), "+_+");             // case-sensitive
  EXPECT_EQ(ld->GetText("dup"), "first");                // the first element wins
  // Display names use the ordinary lookup, with "languageType" in place of the language and the
  // language code as the id.
  EXPECT_EQ(ld->GetText("zh", "languageType"), "简体中文");
  EXPECT_EQ(ld->GetText("mall.btn02", "en"), "In use");
  EXPECT_EQ(ld->textData.getTypeNum("fr"), 0);
  // Counts elements, not distinct ids: "popup.09" and both "dup" entries make 3.
  EXPECT_EQ(ld->textData.getTypeNum("zh"), 3);
  EXPECT_EQ(ld->textData.getTypeNum("xx"), 0);
  // The order is that of the table's text, not alphabetical, and the empty "fr" is still listed.
  EXPECT_EQ(ld->getLanguageTypes(), (std::vector<std::string>{"zh", "en", "fr"}));
}

TEST_F(FreshLanguage, SwitchingNeedsAnotherFilledLanguageAndAListener) {
  int raised = 0;
  // Nobody listens: the language stays.
  ld->ChangedLanguage("en");
  EXPECT_EQ(ld->languageType, "zh");
  int id = ld->ChangedLanguageEvent.Add([&] { ++raised; });
  // In turn: the language already in use, one not in the table, one with an empty list, and
  // another unknown name. A listener is attached by now, so only the name can be the cause of the
  // refusal.
  for (const char* refused : {"zh", "xx", "fr", "languageType_missing"}) {
    ld->ChangedLanguage(refused);
    EXPECT_EQ(ld->languageType, "zh") << refused;
  }
  EXPECT_EQ(raised, 0);
  ld->ChangedLanguage("en");
  EXPECT_EQ(ld->languageType, "en");
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(ld->GetText("mall.btn02"), "In use");
  ld->ChangedLanguageEvent.Remove(id);
  // With the listener removed the switch is refused again, although zh is filled and differs from
  // the current language.
  ld->ChangedLanguage("zh");
  EXPECT_EQ(ld->languageType, "en");
  EXPECT_EQ(raised, 1);
}

TEST(LanguageRule, SystemLanguageTable) {
  struct Case {
    const char* locale;
    const char* type;
  } cases[] = {
      {"zh_CN.UTF-8", "zh"}, {"zh", "zh"},          {"zh-Hans", "zh"},     {"zh_SG", "zh"},
      {"zh_TW.UTF-8", "zh_t"}, {"zh_HK", "zh_t"},   {"zh-Hant-TW", "zh_t"}, {"zh_MO.Big5", "zh_t"},
      {"ja_JP.UTF-8", "ja"}, {"ja", "ja"},          {"ko_KR.eucKR", "ko"}, {"ko-KR", "ko"},
      {"pt_BR.UTF-8", "pt_BR"}, {"pt_PT", "pt_BR"}, {"pt", "pt_BR"},      {"fr_FR@euro", "fr"},
      {"fr_CA", "fr"},       {"de_AT.UTF-8", "de"}, {"de", "de"},         {"es_MX", "es"},
      {"es_ES.UTF-8", "es"}, {"ru_RU.KOI8-R", "ru"}, {"ru", "ru"},        {"en_US", "en"},
      {"C", "en"},           {"POSIX", "en"},       {"", "en"},           {"jav_ID", "en"},
      {"kok_IN", "en"},      {"deu", "en"},         {"frr_DE", "en"},     {"rue_UA", "en"},
  };
  // The language code must match as a whole: "ja" and "ja_JP.UTF-8" give ja, but "jav_ID" falls
  // back to en. For Chinese the script or region decides, so TW, HK, MO and Hant give zh_t and the
  // rest zh. Every Portuguese locale gives pt_BR.
  for (auto& c : cases) EXPECT_EQ(LanguageData::LanguageTypeForLocale(c.locale), c.type) << c.locale;
}

TEST(LanguageRule, TheDesktopLocaleIsReadInPriorityOrder) {
  // All four variables are set to different languages, so each result shows which one was read.
  // The inner guards then take them away from the highest priority down. LANGUAGE is a
  // colon-separated list, and its first entry is the one returned.
  EnvVar a("LANGUAGE", "ja:en"), b("LC_ALL", "ko_KR.UTF-8"), c("LC_MESSAGES", "zh_TW"), d("LANG", "pt_BR.UTF-8");
  EXPECT_EQ(LanguageData::SystemLocale(), "ja");
  {
    EnvVar none("LANGUAGE", nullptr);
    EXPECT_EQ(LanguageData::SystemLocale(), "ko_KR.UTF-8");
    // An empty variable counts as unset, so the search moves on to LC_MESSAGES.
    EnvVar none2("LC_ALL", "");
    EXPECT_EQ(LanguageData::SystemLocale(), "zh_TW");
    EnvVar none3("LC_MESSAGES", nullptr);
    EXPECT_EQ(LanguageData::SystemLocale(), "pt_BR.UTF-8");
    {
      // Nothing in the environment: the platform's list, which on this desktop reads the
      // same variables and so knows nothing either.
      EnvVar none4("LANG", nullptr);
      EXPECT_EQ(LanguageData::SystemLocale(), "");
      LanguageData::ResetForTests();
      EXPECT_EQ(LanguageData::Instance().languageType, "en");
    }
    // Brazilian Portuguese, from the last variable that is still set.
    LanguageData::ResetForTests();
    // The guard that removed LANG ended with the inner block, so its pt_BR value is back. The
    // reset is needed because the language is chosen when the instance is made, not at each
    // lookup.
    EXPECT_EQ(LanguageData::Instance().languageType, "pt_BR");
    EnvVar tw("LANG", "zh_TW.UTF-8");
    LanguageData::ResetForTests();
    EXPECT_EQ(LanguageData::Instance().languageType, "zh_t");
    EXPECT_EQ(LanguageData::Instance().CurrentLanguageTag(), "zh-Hant");
  }
  LanguageData::ResetForTests();
}

TEST(LanguageRule, FontTags) {
  EXPECT_EQ(LanguageData::LanguageTag("zh"), "zh-Hans");
  EXPECT_EQ(LanguageData::LanguageTag("zh_t"), "zh-Hant");
  EXPECT_EQ(LanguageData::LanguageTag("ja"), "ja");
  EXPECT_EQ(LanguageData::LanguageTag("ko"), "ko");
  EXPECT_EQ(LanguageData::LanguageTag("fr"), "fr");
  EXPECT_EQ(LanguageData::LanguageTag("pt_BR"), "pt-BR");
  EXPECT_EQ(LanguageData::LanguageTag("ru"), "ru");
  // A code without a tag of its own falls back to en.
  EXPECT_EQ(LanguageData::LanguageTag("xx"), "en");
}

TEST(LanguageTable, MalformedTablesLeaveItEmpty) {
  for (const char* bad : {"", "not json", "[]", "{\"languages\": []}", "{\"other\": {}}"}) {
    LanguageData::ResetForTests();
    auto& ld = LanguageData::Instance();
    EXPECT_FALSE(ld.LoadFromText(bad)) << bad;
    EXPECT_TRUE(ld.getLanguageTypes().empty());
    EXPECT_EQ(ld.GetText("popup.09"), "+_+");
  }
  // Elements of the wrong shape are left out; the rest stays.
  LanguageData::ResetForTests();
  auto& ld = LanguageData::Instance();
  // Only the third "en" element has text for both id and text, so the count is 1. "ko" is not a
  // list at all, yet its name stays among the types and the load still succeeds.
  EXPECT_TRUE(ld.LoadFromText(R"({"languages": {"en": [{"id": 3, "text": "x"}, "y", {"id": "a", "text": "A"}], "ko": 5}})"));
  EXPECT_EQ(ld.GetText("a", "en"), "A");
  EXPECT_EQ(ld.textData.getTypeNum("en"), 1);
  EXPECT_EQ(ld.getLanguageTypes(), (std::vector<std::string>{"en", "ko"}));
  LanguageData::ResetForTests();
}

TEST(LanguageTable, MissingResourceStillPicksTheSystemLanguage) {
  // The content folder is shared by the whole process. It has to be put back before the last
  // reset, or later tests would look for the shipped table in a folder that does not exist.
  std::string saved = engine::Resources::ContentDir();
  engine::Resources::SetContentDir("/nonexistent-content");
  EnvVar l("LANGUAGE", "ko");
  LanguageData::ResetForTests();
  EXPECT_EQ(LanguageData::Instance().languageType, "ko");
  EXPECT_EQ(LanguageData::Instance().GetText("popup.09"), "+_+");
  engine::Resources::SetContentDir(saved);
  LanguageData::ResetForTests();
}

TEST(LanguageFormat, Placeholders) {
  struct Case {
    const char* fmt;
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {"Round {0}", {"2"}, "Round 2"},
      {"{1}.{2:000}s", {"x", "12", "5"}, "12.005s"},
      {"{0}.{1:000}", {"3", "1234"}, "3.1234"},
      {"{0:000}", {"-7"}, "-007"},
      {"{{0}} {0}", {"a"}, "{0} a"},
      {"{3} left", {"a"}, "{3} left"},
      {"open {0", {"a"}, "open {0"},
      {"{x}", {"a"}, "{x}"},
  };
  // Zeros in a placeholder set a minimum number of digits: 5 becomes 005, 1234 is not cut, and the
  // sign of -7 is not counted, giving -007. Doubled braces print as single ones. An index without
  // an argument, an unclosed brace or a name that is not a number stays as written.
  for (auto& c : cases) EXPECT_EQ(LanguageData::Format(c.fmt, c.args), c.out) << c.fmt;
  EXPECT_EQ(LanguageData::FormatArgs("Level {0} perfect! {1}.{2:000}s", 3, 14, 70), "Level 3 perfect! 14.070s");
}

// The shipped table: every language offered carries every key the game asks for, with exactly
// the placeholders the callers fill, and a display name.
TEST(ShippedLanguageTable, EveryLanguageHasEveryKeyWithItsPlaceholders) {
  LanguageData::ResetForTests();
  auto& ld = LanguageData::Instance();
  auto types = ld.getLanguageTypes();
  for (const char* need : {"en", "zh", "zh_t", "ja", "ko"})
    EXPECT_NE(std::find(types.begin(), types.end(), need), types.end()) << need;
  const std::map<std::string, std::set<int>> required = {
      {"popup.06", {}}, {"popup.07", {}}, {"popup.09", {}}, {"popup.10", {}}, {"popup.12", {}},
      {"popup.14", {}}, {"popup.15", {}}, {"popup.round", {0}}, {"popup.ready", {}},
      {"result.01", {0}}, {"result.02", {0}}, {"result.03", {0, 1, 2, 3, 4}}, {"misson.00", {0}},
      {"misson.best_time", {0, 1}}, {"misson.no_best_record", {}}, {"misson.pass_time", {0, 1}},
      {"misson.no_pass_record", {}}, {"mall.btn01", {}}, {"mall.btn02", {}},
  };
  // Matches {0} as well as padded forms such as {2:000}, and captures only the index.
  std::regex ph(R"(\{(\d+)(:0+)?\})");
  std::set<std::string> englishKeys;
  for (auto& d : ld.textData.languages.at("en")) englishKeys.insert(d.id);
  for (auto& lang : types) {
    SCOPED_TRACE(lang);
    EXPECT_NE(ld.GetText(lang, "languageType"), "+_+");
    std::set<std::string> keys;
    for (auto& d : ld.textData.languages.at(lang)) {
      // Lookups return the first element with an id, so the text of a repeated one could never be
      // shown.
      EXPECT_TRUE(keys.insert(d.id).second) << "repeated " << d.id;
      EXPECT_FALSE(d.text.empty()) << d.id;
    }
    // Comparing whole sets catches a key missing from a translation as well as one that English
    // lacks.
    EXPECT_EQ(keys, englishKeys);
    for (auto& [key, indices] : required) {
      std::string text = ld.GetText(key, lang);
      ASSERT_NE(text, "+_+") << key;
      std::set<int> found;
      for (auto it = std::sregex_iterator(text.begin(), text.end(), ph); it != std::sregex_iterator(); ++it)
        found.insert(std::stoi((*it)[1]));
      // The indices are compared as a set, so a translation may reorder or repeat placeholders. An
      // extra index would reach the player as raw braces, and a missing one would drop a value.
      EXPECT_EQ(found, indices) << key << ": " << text;
    }
    // Milliseconds are shown with three digits.
    EXPECT_NE(ld.GetText("result.03", lang).find("{2:000}"), std::string::npos);
    EXPECT_NE(ld.GetText("misson.best_time", lang).find("{1:000}"), std::string::npos);
  }
  LanguageData::ResetForTests();
}

// The same Han characters are drawn differently in Japanese, Korean and the two Chinese scripts:
// each language the table offers is drawn with its own regional face.
TEST(ShippedLanguageTable, EachAsianLanguageGetsItsOwnGlyphForms) {
  struct Case {
    const char* code;
    const char* region;  // in the family name of the regional face
  } cases[] = {{"zh", "SC"}, {"zh_t", "TC"}, {"ja", "JP"}, {"ko", "KR"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.code);
    engine::FontFace f = engine::Fonts::FaceFor(LanguageData::LanguageTag(c.code));
    // The skip leaves the whole test at the first language without a CJK face, so the Latin check
    // at the end does not run either.
    if (f.family.find("CJK") == std::string::npos) GTEST_SKIP() << "no CJK face installed (fonts-noto-cjk)";
    EXPECT_NE(f.family.find(c.region), std::string::npos) << f.family;
  }
  // Latin text keeps a face of its own too.
  EXPECT_TRUE(engine::Fonts::FaceFor(LanguageData::LanguageTag("en")).valid());
}

// The shop names every arena of the shipped catalogue in every language.
TEST(ShippedLanguageTable, EveryArenaOnSaleHasAName) {
  LanguageData::ResetForTests();
  MallData::ResetForTests();
  auto& ld = LanguageData::Instance();
  // Without this check an empty catalogue would pass, since the loops below would have nothing to
  // look up.
  ASSERT_TRUE(MallData::Instance().loaded);
  for (auto& lang : ld.getLanguageTypes())
    for (auto& [key, c] : MallData::Instance().textData.mallDatas)
      EXPECT_NE(ld.GetText("mall.name." + key, lang), LanguageData::Missing) << lang << " " << key;
  MallData::ResetForTests();
}
