// Text table, system-language rule and language switch.
#include "data/LanguageData.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Locale.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {
// The function-local static is built on first use, so a call from another static's initialiser
// still finds it constructed.
std::unique_ptr<LanguageData>& Slot() {
  static std::unique_ptr<LanguageData> s;
  return s;
}
}  // namespace

// An unknown language and an unknown key give the same marker. Texts are scanned in order, so of
// two entries with one id the first wins.
std::string LanguageData::TextDatas::getLanguageText(const std::string& key, const std::string& lName) const {
  auto it = languages.find(lName);
  if (it == languages.end()) return Missing;
  for (const auto& d : it->second)
    if (d.id == key) return d.text;
  return Missing;
}

std::vector<std::string> LanguageData::TextDatas::getTypes() const {
  std::vector<std::string> out;
  for (const auto& name : order)
    if (name != "languageType") out.push_back(name);
  return out;
}

// An unknown language counts as 0, the same as one without texts; ChangedLanguage relies on this
// to refuse both.
int LanguageData::TextDatas::getTypeNum(const std::string& lName) const {
  auto it = languages.find(lName);
  return it == languages.end() ? 0 : static_cast<int>(it->second.size());
}

LanguageData& LanguageData::Instance() {
  auto& s = Slot();
  if (!s) s.reset(new LanguageData());
  return *s;
}

void LanguageData::ResetForTests() { Slot().reset(); }

// A missing resource leaves the table empty, so lookups return the marker, but the language is
// still picked from the system.
LanguageData::LanguageData() {
  if (auto text = engine::Resources::LoadText("Config/LanguageData")) LoadFromText(*text);
  CheckAndSetUserLanguage();
}

bool LanguageData::LoadFromText(const std::string& json) {
  textData = TextDatas{};
  // ordered_json keeps the languages in document order (the order the settings list offers).
  auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("languages") || !doc["languages"].is_object()) {
    engine::Log::Error("language data: Config/LanguageData is not a text table (needs an object \"languages\")");
    return false;
  }
  int skipped = 0;
  for (auto& [code, arr] : doc["languages"].items()) {
    if (textData.languages.count(code)) continue;  // a repeated member: the first one stands
    textData.order.push_back(code);
    auto& list = textData.languages[code];
    if (!arr.is_array()) {
      engine::Log::Warning("language data: \"", code, "\" is not an array of texts");
      continue;
    }
    for (auto& e : arr) {
      if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("text") || !e["text"].is_string()) {
        // Bad elements are only counted here, so a broken table logs one warning with the total
        // rather than a line for each.
        ++skipped;
        continue;
      }
      list.push_back({e["id"].get<std::string>(), e["text"].get<std::string>()});
    }
  }
  if (skipped) engine::Log::Warning("language data: ", skipped, " elements without a text \"id\" and \"text\" left out");
  return true;
}

std::string LanguageData::GetText(const std::string& key, const std::string& _lt) const {
  return textData.getLanguageText(key, _lt.empty() ? languageType : _lt);
}

void LanguageData::ChangedLanguage(const std::string& lName) {
  if (lName == languageType) return;
  // Switching to a language without texts would turn each looked-up label into the missing marker.
  if (textData.getTypeNum(lName) == 0) return;
  // Nobody would show the new texts: the language stays as it was.
  if (!ChangedLanguageEvent.HasSubscribers()) return;
  // Language and font tag are set before the event is raised, so subscribers that fetch their
  // texts again in the handler already get the new language.
  languageType = lName;
  engine::SetDefaultTextLanguage(LanguageTag(languageType));
  ChangedLanguageEvent.Invoke();
}

std::vector<std::string> LanguageData::getLanguageTypes() const { return textData.getTypes(); }

// Labels without a language of their own draw in the current language's glyph forms.
void LanguageData::SetLang(const std::string& name) {
  // Unlike ChangedLanguage, this neither checks the name against the table nor raises the event.
  languageType = name;
  engine::SetDefaultTextLanguage(LanguageTag(languageType));
}

void LanguageData::CheckAndSetUserLanguage() { SetLang(LanguageTypeForLocale(SystemLocale())); }

std::string LanguageData::SystemLocale() {
  // The order the desktop's own locale lookup uses: the GNU priority list first.
  if (const char* l = std::getenv("LANGUAGE"); l && *l) {
    // Only the first entry of the list counts: "pt_BR:en" gives "pt_BR". A list starting with a
    // colon has an empty first entry and falls through to the variables below.
    std::string s = l;
    auto colon = s.find(':');
    if (colon != std::string::npos) s.resize(colon);
    if (!s.empty()) return s;
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  // No locale in the environment (a desktop whose session sets none, or a system that keeps
  // the user's languages elsewhere): ask the platform layer for the preferred list.
  return engine::PreferredLocale();
}

std::string LanguageData::LanguageTypeForLocale(const std::string& locale) {
  std::string s;
  for (char c : locale) {
    if (c == '.' || c == '@') break;  // encoding and modifier say nothing about the language
    // One separator and lower case let the comparisons below use a single spelling: "zh-TW" and
    // "zh_TW.UTF-8" both become "zh_tw", split into "zh" and "tw", which selects "zh_t".
    s.push_back(c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= lets an empty string still yield one empty part. After the last part, start is size + 1
  // and the loop ends.
  while (start <= s.size()) {
    size_t end = s.find('_', start);
    if (end == std::string::npos) end = s.size();
    parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  const std::string& lang = parts.empty() ? s : parts[0];
  if (lang == "zh") {
    // The first recognised part decides, so a script outranks the region after it: "zh_Hans_HK"
    // gives "zh", while "zh_HK" gives "zh_t". Unknown parts are passed over.
    for (size_t i = 1; i < parts.size(); ++i) {
      const std::string& p = parts[i];
      if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return "zh_t";
      if (p == "hans" || p == "cn" || p == "sg" || p == "my") return "zh";
    }
    return "zh";
  }
  if (lang == "ja") return "ja";
  if (lang == "ko") return "ko";
  // Portuguese of Portugal reads Brazilian texts far better than English ones.
  if (lang == "pt") return "pt_BR";
  if (lang == "de" || lang == "fr" || lang == "es" || lang == "ru") return lang;
  // Unlisted languages, "C" and an empty locale all end up here.
  return "en";
}

std::string LanguageData::LanguageTag(const std::string& languageType) {
  if (languageType == "zh") return "zh-Hans";
  if (languageType == "zh_t") return "zh-Hant";
  if (languageType == "ja") return "ja";
  if (languageType == "ko") return "ko";
  if (languageType == "pt_BR") return "pt-BR";
  if (languageType == "de" || languageType == "fr" || languageType == "es" || languageType == "ru") return languageType;
  return "en";
}

// Works in one pass from left to right: "{0}.{1:000}" with "5" and "42" gives "5.042".
std::string LanguageData::Format(const std::string& fmt, const std::vector<std::string>& args) {
  std::string out;
  size_t i = 0;
  while (i < fmt.size()) {
    char c = fmt[i];
    // Doubled braces must be tested before placeholders, so that "{{0}}" comes out as the literal
    // "{0}" instead of the first argument.
    if (c == '{' && i + 1 < fmt.size() && fmt[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') {
      out.push_back('}');
      i += 2;
      continue;
    }
    // A lone closing brace is also copied here.
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t close = fmt.find('}', i);
    if (close == std::string::npos) {
      out.append(fmt, i, std::string::npos);
      break;
    }
    std::string inner = fmt.substr(i + 1, close - i - 1);
    std::string index = inner, digitsPattern;
    if (auto colon = inner.find(':'); colon != std::string::npos) {
      index = inner.substr(0, colon);
      digitsPattern = inner.substr(colon + 1);
    }
    // At most three digits are accepted, which keeps stoi from throwing on an overlong number.
    // Anything else gets the index args.size() and so shares the branch for a missing argument.
    bool numeric = !index.empty() && index.size() < 4 &&
                   std::all_of(index.begin(), index.end(), [](char d) { return d >= '0' && d <= '9'; });
    size_t n = numeric ? static_cast<size_t>(std::stoi(index)) : args.size();
    if (n >= args.size()) {
      out.append(fmt, i, close - i + 1);
      i = close + 1;
      continue;
    }
    std::string value = args[n];
    // Only a pattern made entirely of zeros pads; with any other text after the colon the argument
    // goes in unchanged.
    bool zeros = !digitsPattern.empty() && std::all_of(digitsPattern.begin(), digitsPattern.end(), [](char d) { return d == '0'; });
    if (zeros) {
      // The sign is set apart so the zeros go behind it: "-7" with "000" becomes "-007". A longer
      // value such as "1234" is never cut.
      bool neg = !value.empty() && value[0] == '-';
      std::string digits = neg ? value.substr(1) : value;
      if (digits.size() < digitsPattern.size()) digits.insert(0, digitsPattern.size() - digits.size(), '0');
      value = (neg ? "-" : "") + digits;
    }
    // The inserted value is not scanned again, so braces inside an argument stay literal.
    out += value;
    i = close + 1;
  }
  return out;
}
