// One round title of the mission strip, and the text formatting the results screen shares.
#include "ui/ResaultTitle.h"

#include <cstdio>
#include <cstdlib>

#include "data/LanguageData.h"
#include "engine/ui/Graphic.h"

// Shows one round's result as a won mark, a lost mark and a time, and holds the formatter that
// fills numbers into language texts. Awake looks up by name whatever the layout left unset, then
// blanks the title, so results must be set after it has run. SetYes and SetTime fill the title
// independently, and FormatTime goes through TextOr and FormatText to write the time.
void ResaultTitle::Awake() {
  auto* self = gameObject();
  if (!Yes) Yes = self->Find("Yes");
  if (!No) No = self->Find("No");
  if (!timeText) timeText = self->Find("Time");
  SetNone();
}

std::string ResaultTitle::FormatTime(int tm) {
  // Seconds with three decimals; the unit is the language's own ("s", "秒", "초").
  return FormatText(TextOr("time.seconds", "{0}.{1:000}s"), {tm / 1000, tm % 1000});
}

std::string ResaultTitle::TextOr(const std::string& key, const std::string& fallback) {
  std::string t = LanguageData::Instance().GetText(key, "");
  return t == LanguageData::Missing ? fallback : t;
}

std::string ResaultTitle::FormatText(const std::string& fmt, const std::vector<long long>& args) {
  std::string out;
  out.reserve(fmt.size() + 16);
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if ((c == '{' || c == '}') && i + 1 < fmt.size() && fmt[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    size_t close = fmt.find('}', i);
    // An opening brace that is never closed ends the parsing, and the rest is copied as written.
    if (close == std::string::npos) {
      out.append(fmt, i, std::string::npos);
      break;
    }
    std::string place = fmt.substr(i + 1, close - i - 1);
    std::string digitsPattern;
    if (size_t colon = place.find(':'); colon != std::string::npos) {
      digitsPattern = place.substr(colon + 1);
      place.resize(colon);
    }
    // At most three digits are accepted, so std::stoul cannot throw; other names get an index past
    // the end and stay as written.
    bool numeric = !place.empty() && place.size() < 4;
    for (char d : place) numeric = numeric && d >= '0' && d <= '9';
    size_t index = numeric ? std::stoul(place) : args.size();
    if (index >= args.size()) {
      out.append(fmt, i, close - i + 1);
      i = close;
      continue;
    }
    // Both "D3" and "000" give width 3; other patterns give 0, which means no padding.
    int width = 0;
    if (!digitsPattern.empty() && (digitsPattern[0] == 'D' || digitsPattern[0] == 'd'))
      width = std::atoi(digitsPattern.c_str() + 1);
    else if (!digitsPattern.empty() && digitsPattern.find_first_not_of('0') == std::string::npos)
      width = static_cast<int>(digitsPattern.size());
    long long v = args[index];
    // The sign is set aside before padding, so -5 at width 3 becomes "-005".
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    if (v < 0) out += '-';
    out += digits;
    i = close;
  }
  return out;
}

void ResaultTitle::SetNone() {
  if (!Yes && !No) return;
  // SetTime also switches the time object on, so hiding it has to come afterwards.
  SetTime(0);
  if (timeText) timeText->SetActive(false);
  if (Yes) Yes->SetActive(false);
  if (No) No->SetActive(false);
}

void ResaultTitle::SetTime(int tm) {
  if (!timeText) return;
  timeText->SetActive(true);
  if (auto* t = timeText->GetComponent<engine::ui::Text>()) t->SetText(FormatTime(tm));
}

void ResaultTitle::SetYes(bool b) {
  if (Yes) Yes->SetActive(b);
  if (No) No->SetActive(!b);
}

bool ResaultTitle::isYes() const { return Yes && Yes->activeSelf(); }
