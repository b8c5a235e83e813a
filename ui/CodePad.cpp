// The join code's pad.
#include "ui/CodePad.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "online/LobbyClient.h"

// Edits a join code held by the caller and walks a cursor over a key grid built once, on first
// use. Apply handles pad keys and Type handles free text; both check against the same symbol list.
// The four symbol rows of eight hold at most 32 symbols.
const std::vector<std::vector<std::string>>& CodePad::Rows() {
  static const std::vector<std::vector<std::string>> rows = [] {
    std::vector<std::vector<std::string>> r(4);
    const std::string symbols = online::LOBBY_CODE_SYMBOLS;  // 31: rows of 8, 8, 8, 7
    for (size_t i = 0; i < symbols.size(); ++i) r[i / 8].push_back(std::string(1, symbols[i]));
    r[3].push_back("del");
    r.push_back({"paste", "ok"});
    return r;
  }();
  return rows;
}

bool CodePad::Type(std::string& code, const std::string& text) {
  bool took = false;
  for (char c : text) {
    if (c == '-' || c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // strchr also matches the terminating zero, so that character is ruled out first. Stopping
    // here keeps the symbols already taken.
    if (u == '\0' || !std::strchr(online::LOBBY_CODE_SYMBOLS, u) || code.size() >= Length) break;
    code.push_back(u);
    took = true;
  }
  return took;
}

bool CodePad::Apply(std::string& code, const std::string& key, const std::string& clipboard) {
  if (key == "ok") return true;
  if (key == "del") {
    if (code.empty()) return false;
    code.pop_back();
    return true;
  }
  if (key == "paste") {
    const std::string pasted = online::NormalizeLobbyCode(clipboard);
    if (pasted.empty()) return false;
    // A paste replaces what was typed, rather than adding to it.
    code = pasted;
    return true;
  }
  if (key.size() != 1 || code.size() >= Length || !std::strchr(online::LOBBY_CODE_SYMBOLS, key[0]) || key[0] == '\0')
    return false;
  code += key;
  return true;
}

std::string CodePad::Shown(const std::string& code) {
  std::string s;
  for (size_t i = 0; i < Length; ++i) {
    if (i == 3) s += '-';
    s += i < code.size() ? code[i] : '_';
  }
  return s;
}

void CodePad::Move(int dRow, int dCol) {
  const auto& rows = Rows();
  row = std::clamp(row + dRow, 0, static_cast<int>(rows.size()) - 1);
  // Clamped against the new row: from column 7, moving down to the two-key last row gives column
  // 1.
  col = std::clamp(col + dCol, 0, static_cast<int>(rows[row].size()) - 1);
}

// Has no bounds check; it relies on Move keeping row and col in range.
const std::string& CodePad::Current() const { return Rows()[row][col]; }
