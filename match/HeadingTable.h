// The sine and cosine of every heading (1/100 degree) in the two forms the simulation uses,
// read from a table made once (match/tools/heading_table.py) instead of the C library, so that
// a build on another C library plays the same match. Headings -35999..35999; others are taken
// modulo a turn.
#pragma once
#include <cstdint>

namespace HeadingTable {
// (trunc(cos a * 65536), trunc(sin a * 65536)) for a = heading * pi / 18000 in double: the thrust
// direction in 16.16 fixed point.
void Rotation(int heading, int64_t& c, int64_t& s);
// float(sin r), float(cos r) for r = double(float(heading / 100.0)) * pi / 180: the autopilot's
// line of sight.
void Aim(int heading, float& s, float& c);
}  // namespace HeadingTable
