// The on-screen pad of the join code: the code's symbols, delete, paste and join, walked by a
// remote's arrows. Editing and cursor moves live here, apart from the panel, so they can be
// checked without a scene.
#pragma once
#include <string>
#include <vector>

class CodePad {
 public:
  // Key names: the code's symbols one each, "del" (remove the last), "paste" (the clipboard's
  // code), "ok" (join).
  static const std::vector<std::vector<std::string>>& Rows();
  static constexpr size_t Length = 6;

  // Applies one key to the code typed so far; false when refused (full, del on empty, a symbol
  // outside the code's). "paste" takes `clipboard` when it holds a code; "ok" changes nothing.
  static bool Apply(std::string& code, const std::string& key, const std::string& clipboard = "");
  // Typed text (a keyboard, a paste) added to the code: lower case is raised, separators and
  // spaces skipped, anything else refused; returns whether anything was taken.
  static bool Type(std::string& code, const std::string& text);
  // "K7QX" -> "K7Q-X__": what the field shows.
  static std::string Shown(const std::string& code);

  int row = 0, col = 0;
  void Move(int dRow, int dCol);
  const std::string& Current() const;
};
