// Writing and reading the endpoints of the online datagram seam.
#include "online/Datagrams.h"

#include <cstdio>

namespace online {

std::string Endpoint::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u.%u.%u.%u:%u", address >> 24, (address >> 16) & 255, (address >> 8) & 255,
                address & 255, port);
  return buf;
}

bool Endpoint::Parse(const std::string& text, Endpoint& out) {
  unsigned a[4], p = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u:%5u%c", &a[0], &a[1], &a[2], &a[3], &p, &tail) != 5) return false;
  for (unsigned v : a)
    if (v > 255) return false;
  // Five digits still allow 99999. out is written only after this last check.
  if (p == 0 || p > 65535) return false;
  out.address = (a[0] << 24) | (a[1] << 16) | (a[2] << 8) | a[3];
  out.port = static_cast<uint16_t>(p);
  return true;
}

}  // namespace online
