// Join codes: six symbols from an alphabet without look-alikes, shown in two groups of three.
#pragma once
#include <string>

namespace lobby {

// Digits and capitals without 0/O and 1/I/L: 31 symbols, so 31^6 = 887,503,681 codes.
inline constexpr const char* CODE_ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr int CODE_SYMBOLS = 31;
inline constexpr int CODE_LENGTH = 6;

// A fresh code drawn from the system's strong generator (no modulo bias).
std::string NewJoinCode();
// What a player typed ("k7q-x2m", "K7Q X2M") as the stored form "K7QX2M"; empty if it cannot be
// a code (wrong length, a symbol outside the alphabet).
std::string NormalizeJoinCode(const std::string& typed);
// "K7QX2M" -> "K7Q-X2M".
std::string DisplayJoinCode(const std::string& code);

}  // namespace lobby
