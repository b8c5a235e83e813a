// Every text the player sees, in every language, looked up by key. The current language comes
// from the system language at start and changes when the player picks another in the settings.
// A missing language or key yields "+_+". Main thread only.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/MulticastEvent.h"

class LanguageData {
 public:
  struct data {
    std::string id;
    std::string text;
  };
  struct TextDatas {
    // Language code -> its texts, in document order ("languageType" holds the display names).
    std::map<std::string, std::vector<data>> languages;
    // The member names of "languages" in document order.
    std::vector<std::string> order;

    std::string getLanguageText(const std::string& key, const std::string& lName) const;
    // The language codes offered: document order, without "languageType".
    std::vector<std::string> getTypes() const;
    int getTypeNum(const std::string& lName) const;
  };

  static LanguageData& Instance();
  // Drops the instance; the next Instance() loads the resource and reads the system language again.
  static void ResetForTests();

  static constexpr const char* Missing = "+_+";

  std::string GetText(const std::string& key, const std::string& _lt = "") const;
  void ChangedLanguage(const std::string& lName);
  std::vector<std::string> getLanguageTypes() const;
  void SetLang(const std::string& name);
  void CheckAndSetUserLanguage();

  // Fills a text's placeholders: {0}, {1} ... and {0:000} (a number with at least that many
  // digits, zero-filled, as milliseconds after a decimal point). A placeholder without an
  // argument, or a stray brace, is left as written.
  static std::string Format(const std::string& fmt, const std::vector<std::string>& args);
  template <class... A>
  static std::string FormatArgs(const std::string& fmt, const A&... a) {
    return Format(fmt, std::vector<std::string>{ToText(a)...});
  }

  // Parses a text table (JSON); false (and a log line) when malformed, leaving the table empty.
  bool LoadFromText(const std::string& json);

  // The system-language rule applied to one locale name ("zh_TW.UTF-8", "pt-BR", "C"...).
  static std::string LanguageTypeForLocale(const std::string& locale);
  // The desktop's preferred locale: LANGUAGE, LC_ALL, LC_MESSAGES, then LANG; when none is
  // set, the first of the platform's preferred locales ("ja_JP"); "" when nothing is known.
  static std::string SystemLocale();
  // Script tag of a language code for font choice: "zh" -> "zh-Hans", "zh_t" -> "zh-Hant",
  // "ja", "ko", anything else "en".
  static std::string LanguageTag(const std::string& languageType);
  // The tag of the current language.
  std::string CurrentLanguageTag() const { return LanguageTag(languageType); }

  MulticastEvent<> ChangedLanguageEvent;
  std::string languageType = "en";
  TextDatas textData;

 private:
  LanguageData();
  static std::string ToText(const std::string& s) { return s; }
  static std::string ToText(const char* s) { return s; }
  template <class N>
  static std::string ToText(N n) { return std::to_string(n); }
};
