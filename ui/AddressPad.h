// The on-screen digit pad of the LAN address field: a remote, a controller or a finger types a
// host address with it. Editing and cursor moves live here, apart from the panel, so they can be
// checked without a scene.
#pragma once
#include <string>
#include <vector>

class AddressPad {
 public:
  // Key names: "0".."9", ".", ":", "del" (remove the last character), "ok" (join).
  static const std::vector<std::vector<std::string>>& Rows();
  // The longest address the pad accepts: a dotted IPv4 address with a port ("255.255.255.255:65535").
  static constexpr size_t MaxLength = 21;

  // Applies one key to text; false when it was refused (too long, unknown, del on empty). "ok"
  // changes nothing and returns true: joining is the caller's.
  static bool Apply(std::string& text, const std::string& key);

  // The cursor: arrows move it (clamped, rows of different lengths keep the column in range).
  int row = 0, col = 0;
  void Move(int dRow, int dCol);
  const std::string& Current() const;
};
