/*
 * Turns key names into edits of a string the caller owns, and keeps a cursor inside a grid whose
 * last row is shorter. Apply is static and never reads the cursor, so pressing the highlighted key
 * means passing Current() to it.
 */
#include "ui/AddressPad.h"

#include <algorithm>

const std::vector<std::vector<std::string>>& AddressPad::Rows() {
  static const std::vector<std::vector<std::string>> rows = {
      {"1", "2", "3", "4", "5"},
      {"6", "7", "8", "9", "0"},
      {".", ":", "del", "ok"},
  };
  return rows;
}

bool AddressPad::Apply(std::string& text, const std::string& key) {
  if (key == "ok") return true;
  if (key == "del") {
    if (text.empty()) return false;
    text.pop_back();
    return true;
  }
  if (key.size() != 1) return false;
  char c = key[0];
  if (!((c >= '0' && c <= '9') || c == '.' || c == ':')) return false;
  if (text.size() >= MaxLength) return false;
  text += c;
  return true;
}

void AddressPad::Move(int dRow, int dCol) {
  const auto& rows = Rows();
  // The row settles first because the column limit depends on it: moving down from "0" (row 1,
  // column 4) lands on "ok" (row 2, column 3).
  row = std::clamp(row + dRow, 0, static_cast<int>(rows.size()) - 1);
  col = std::clamp(col + dCol, 0, static_cast<int>(rows[row].size()) - 1);
}

const std::string& AddressPad::Current() const { return Rows()[row][col]; }
