// A UDP port of this device opened on the home router, by UPnP IGD (libminiupnpc) or else
// NAT-PMP (libnatpmp), removed again when the PortMap goes.
#include "engine/net/PortMap.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
// Opens one UDP port on the home router and later closes it again. Map drops an earlier mapping,
// tries UPnP first, and turns to NAT-PMP when UPnP has not mapped the port. On success it stores
// in the members what Remove needs to undo the mapping, and _method tells Remove which protocol to
// use. The calls block the calling thread, bounded by discovery times and deadlines, and refusals
// come back as text in Outcome::detail.
#define ENABLE_STRNATPMPERR 1  // the library has the error texts; the header hides them by default
#include <natpmp.h>
#include <sys/select.h>

#include <chrono>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::net {

namespace {

using Clock = std::chrono::steady_clock;

// One NAT-PMP request answered within the deadline; the library's own retries double up to a
// minute, which a player starting a match will not wait for.
int NatPmpAnswer(natpmp_t& n, natpmpresp_t& response, Clock::time_point deadline) {
  // Each turn waits for the socket or the library's next resend time, whichever comes first, then
  // lets the library read or resend. The turn limit ends the loop even if select keeps returning
  // at once.
  for (int turns = 0; turns < 64; ++turns) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    if (left <= 0) return NATPMP_TRYAGAIN;
    timeval timeout{};
    getnatpmprequesttimeout(&n, &timeout);
    // The wait is the shorter of the library's timeout and the time left. With 1,500,000 µs left
    // and a library timeout of 2 s, it becomes tv_sec 1 and tv_usec 500000.
    const long long wait = std::min<long long>(left, timeout.tv_sec * 1000000LL + timeout.tv_usec);
    timeout.tv_sec = static_cast<time_t>(wait / 1000000);
    timeout.tv_usec = static_cast<suseconds_t>(wait % 1000000);
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(n.s, &fds);
    select(n.s + 1, &fds, nullptr, nullptr, &timeout);
    const int r = readnatpmpresponseorretry(&n, &response);
    // TRYAGAIN means no answer yet; every other value, success or error, is final and goes to the
    // caller.
    if (r != NATPMP_TRYAGAIN) return r;
  }
  return NATPMP_TRYAGAIN;
}

}  // namespace

PortMap::~PortMap() { Remove(); }

PortMap::Outcome PortMap::Map(const std::string& internalIp, int port, int discoverMs, int leaseSeconds) {
  // The members describe a single mapping, so the old one must go before they are overwritten.
  Remove();
  Outcome out;
  const std::string portText = std::to_string(port);
  const std::string lease = std::to_string(leaseSeconds);

  // UPnP IGD.
  int error = 0;
  UPNPDev* devices = upnpDiscover(discoverMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
  if (devices) {
    UPNPUrls urls{};
    IGDdatas data{};
    char lan[64] = {};
#if MINIUPNPC_API_VERSION >= 18
    char wan[64] = {};
    const int igd = UPNP_GetValidIGD(devices, &urls, &data, lan, sizeof lan, wan, sizeof wan);
    // 1 connected, 2 connected with a reserved (private) outside address, 3 not connected.
    const bool usable = igd == 1 || igd == 2;
#else
    const int igd = UPNP_GetValidIGD(devices, &urls, &data, lan, sizeof lan);
    const bool usable = igd == 1;  // 2: not connected, 3: not an IGD
#endif
    if (igd != 0) {
      // Set before the checks below, so a router that answers but refuses keeps its own reason in
      // detail instead of the "no UPnP gateway" text.
      out.found = true;
      out.method = "upnp";
      char ext[64] = {};
      if (!usable) {
        out.detail = "the router's UPnP gateway is not connected (" + std::to_string(igd) + ")";
      } else if (UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, ext) != UPNPCOMMAND_SUCCESS ||
                 !ext[0]) {
        out.detail = "the router does not tell its outside address";
      } else {
        // An empty internalIp falls back to the LAN address the library found for this device
        // while talking to the gateway.
        const std::string inClient = internalIp.empty() ? std::string(lan) : internalIp;
        const int r = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, portText.c_str(), portText.c_str(),
                                          inClient.c_str(), "whirlbump", "UDP", nullptr, lease.c_str());
        if (r == UPNPCOMMAND_SUCCESS) {
          out.mapped = true;
          out.externalIp = ext;
          out.externalPort = port;
          _method = "upnp";
          // Copied into strings because FreeUPNPUrls releases urls before Remove needs the
          // address.
          _controlUrl = urls.controlURL;
          _serviceType = data.first.servicetype;
          _externalPort = _internalPort = port;
        } else {
          out.detail = std::string("the router refused the mapping: ") + strupnperror(r);
        }
      }
      FreeUPNPUrls(&urls);
    }
    freeUPNPDevlist(devices);
  }
  if (out.mapped) return out;
  if (!out.found) out.detail = "no UPnP gateway answered within " + std::to_string(discoverMs) + " ms";

  // NAT-PMP, on the default gateway.
  natpmp_t n{};
  if (initnatpmp(&n, 0, 0) == 0) {
    // One deadline covers both NAT-PMP requests: time spent on the address question is taken from
    // the mapping request.
    const auto deadline = Clock::now() + std::chrono::milliseconds(discoverMs);
    natpmpresp_t response{};
    std::string external;
    if (sendpublicaddressrequest(&n) >= 0 && NatPmpAnswer(n, response, deadline) == 0 &&
        response.type == NATPMP_RESPTYPE_PUBLICADDRESS) {
      out.found = true;
      out.method = "natpmp";
      char ip[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &response.pnu.publicaddress.addr, ip, sizeof ip);
      // Copied out now because the mapping answer below is read into the same response.
      external = ip;
      const int r = sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, static_cast<uint16_t>(port),
                                              static_cast<uint16_t>(port), static_cast<uint32_t>(leaseSeconds));
      // A failed send skips the wait, and its error code goes straight into the refusal text.
      const int a = r >= 0 ? NatPmpAnswer(n, response, deadline) : r;
      if (a == 0 && response.type == NATPMP_RESPTYPE_UDPPORTMAPPING) {
        out.mapped = true;
        out.externalIp = external;
        // The router may grant another port than the one asked for, so its answer is reported:
        // asking for 40000 and getting 40001 gives externalPort 40001.
        out.externalPort = response.pnu.newportmapping.mappedpublicport;
        _method = "natpmp";
        _internalPort = port;
        _externalPort = out.externalPort;
      } else {
        out.detail += std::string("; NAT-PMP refused the mapping: ") + strnatpmperr(a);
      }
    } else {
      out.detail += "; no NAT-PMP gateway answered";
    }
    closenatpmp(&n);
  } else {
    out.detail += "; no default gateway for NAT-PMP";
  }
  return out;
}

// With an empty _method no router is contacted, so repeated calls are harmless. The members are
// cleared whether or not the router confirms.
void PortMap::Remove() {
  if (_method == "upnp") {
    const std::string ext = std::to_string(_externalPort);
    UPNP_DeletePortMapping(_controlUrl.c_str(), _serviceType.c_str(), ext.c_str(), "UDP", nullptr);
  } else if (_method == "natpmp") {
    // A lifetime of zero removes the mapping.
    natpmp_t n{};
    if (initnatpmp(&n, 0, 0) == 0) {
      natpmpresp_t response{};
      // NAT-PMP identifies the mapping by its internal port, which is why _internalPort is kept
      // beside the external one; the external port is sent as 0 on removal.
      if (sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, static_cast<uint16_t>(_internalPort), 0, 0) >= 0)
        NatPmpAnswer(n, response, Clock::now() + std::chrono::milliseconds(500));
      closenatpmp(&n);
    }
  }
  if (!_method.empty()) engine::Log::Info("port mapping: ", _method, " mapping of port ", _externalPort, " removed");
  _method.clear();
  _externalPort = _internalPort = 0;
}

}  // namespace engine::net
