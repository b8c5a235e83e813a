// A UDP port of this device opened on the home router, by UPnP IGD or else NAT-PMP, so another
// home can reach it directly; the mapping is removed when the PortMap goes (at exit).
// Many routers offer neither or refuse: that is an ordinary outcome, told in `Outcome`.
#pragma once
#include <string>

namespace engine::net {

class PortMap {
 public:
  struct Outcome {
    bool found = false;   // a router answered (UPnP IGD found, or a NAT-PMP gateway replied)
    bool mapped = false;  // the router forwards externalIp:externalPort to our port
    std::string method;   // "upnp" or "natpmp" (the one that answered last)
    std::string externalIp;
    int externalPort = 0;
    std::string detail;   // why not, in a few words, for the log
  };

  PortMap() = default;
  ~PortMap();
  PortMap(const PortMap&) = delete;
  PortMap& operator=(const PortMap&) = delete;

  // Maps UDP `port` of `internalIp` (the address the router sees) to the same external port,
  // for `leaseSeconds`. Waits at most `discoverMs` for UPnP discovery (routers answer slowly:
  // 1 s misses some, 5 s finds them) and as long again for NAT-PMP.
  Outcome Map(const std::string& internalIp, int port, int discoverMs, int leaseSeconds = 3600);
  // Removes the mapping now (also done by the destructor).
  void Remove();

 private:
  std::string _method, _controlUrl, _serviceType;
  int _externalPort = 0, _internalPort = 0;
};

}  // namespace engine::net
