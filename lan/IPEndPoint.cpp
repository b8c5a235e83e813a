// Text forms of IPv4 endpoints.
#include "lan/IPEndPoint.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace lan {

// Turns endpoints into dotted text and back, shifting the host-order address apart from its
// highest byte. Parse splits off the port and leaves the address to ParseAddress, which takes
// numeric IPv4 only, so host names give nothing.
std::string IPEndPoint::AddressText() const {
  return std::to_string((address >> 24) & 255) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

std::string IPEndPoint::ToString() const { return AddressText() + ":" + std::to_string(port); }

std::optional<uint32_t> IPEndPoint::ParseAddress(const std::string& text) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
  return ntohl(a.s_addr);
}

std::optional<IPEndPoint> IPEndPoint::Parse(const std::string& text, int defaultPort) {
  std::string host = text;
  int port = defaultPort;
  auto colon = text.rfind(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    std::string p = text.substr(colon + 1);
    // Checked before atoi, which reports no errors: five digits at most, so 99999 still fits an
    // int and falls to the range check below.
    if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    port = std::atoi(p.c_str());
  }
  // Covers defaultPort too: with its default of 0, text without a port is refused.
  if (port <= 0 || port > 65535) return std::nullopt;
  auto addr = ParseAddress(host);
  if (!addr) return std::nullopt;
  return IPEndPoint{*addr, static_cast<uint16_t>(port)};
}

}  // namespace lan
