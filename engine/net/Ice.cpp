// One ICE connection to one other device, over libnice on a main context of its own.
#include "engine/net/Ice.h"

#include <nice/agent.h>
#include <nice/debug.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pthread.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace engine::net {

const char* IceStateName(IceState s) {
  switch (s) {
    case IceState::New: return "new";
    case IceState::Gathering: return "gathering";
    case IceState::Checking: return "checking";
    case IceState::Connected: return "connected";
    case IceState::Failed: return "failed";
    case IceState::Closed: return "closed";
  }
  return "?";
}

const char* IceKindName(IceKind k) {
  switch (k) {
    case IceKind::Host: return "host";
    case IceKind::ServerReflexive: return "srflx";
    case IceKind::PeerReflexive: return "prflx";
    case IceKind::Relayed: return "relay";
  }
  return "?";
}

std::string IcePath::Name() const {
  if (localKind == IceKind::Relayed || remoteKind == IceKind::Relayed) return "relayed";
  if (localKind == IceKind::Host && remoteKind == IceKind::Host) return "direct";
  return "punched";
}

namespace {

IceKind KindOf(NiceCandidateType t) {
  switch (t) {
    case NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE: return IceKind::ServerReflexive;
    case NICE_CANDIDATE_TYPE_PEER_REFLEXIVE: return IceKind::PeerReflexive;
    case NICE_CANDIDATE_TYPE_RELAYED: return IceKind::Relayed;
    default: return IceKind::Host;
  }
}

std::string AddressText(const NiceAddress& a) {
  char ip[NICE_ADDRESS_STRING_LEN] = {};
  nice_address_to_string(&a, ip);
  return std::string(ip) + ":" + std::to_string(nice_address_get_port(&a));
}

// Priority of a mapped router port: below the device's own host candidates (a home pair should
// use the home network), above anything reflexive or relayed (type preference 110 of 126).
constexpr guint32 MAPPED_PRIORITY = (110u << 24) | (65535u << 8) | 255u;

}  // namespace

struct IceAgent::Impl {
  IceOptions options;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  NiceAgent* agent = nullptr;
  guint stream = 0;
  std::thread thread;

  mutable std::mutex lock;
  std::condition_variable changed;
  IceState state = IceState::New;
  bool gathered = false;
  bool hasPath = false;
  IcePath path;
  std::string mappedIp;
  int mappedPort = 0;
  std::function<void(const IcePath&)> onPath;
  std::function<void(const uint8_t*, size_t)> onReceive;

  // On the ICE thread: the agent closed (or the wait for it ended). Once.
  void Finish() {
    if (!agent) return;
    g_object_unref(agent);
    agent = nullptr;
    g_main_loop_quit(loop);
  }

  static void GatheringDone(NiceAgent*, guint, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    std::lock_guard<std::mutex> g(impl->lock);
    impl->gathered = true;
    impl->changed.notify_all();
  }
  static void StateChanged(NiceAgent*, guint, guint, guint state, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    std::lock_guard<std::mutex> g(impl->lock);
    switch (state) {
      case NICE_COMPONENT_STATE_GATHERING: impl->state = IceState::Gathering; break;
      case NICE_COMPONENT_STATE_CONNECTING: impl->state = IceState::Checking; break;
      case NICE_COMPONENT_STATE_CONNECTED:
      case NICE_COMPONENT_STATE_READY: impl->state = IceState::Connected; break;
      case NICE_COMPONENT_STATE_FAILED: impl->state = IceState::Failed; break;
      default: break;
    }
    impl->changed.notify_all();
  }
  static void PairChanged(NiceAgent*, guint, guint, NiceCandidate* local, NiceCandidate* remote, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    IcePath p;
    p.local = AddressText(local->addr);
    p.remote = AddressText(remote->addr);
    p.localKind = KindOf(local->type);
    p.remoteKind = KindOf(remote->type);
    // The mapped router port travels as a host candidate with its own foundation.
    std::function<void(const IcePath&)> cb;
    {
      std::lock_guard<std::mutex> g(impl->lock);
      impl->path = p;
      impl->hasPath = true;
      cb = impl->onPath;
      impl->changed.notify_all();
    }
    if (cb) cb(p);
  }
  static void Received(NiceAgent*, guint, guint, guint len, gchar* buf, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    std::function<void(const uint8_t*, size_t)> cb;
    {
      std::lock_guard<std::mutex> g(impl->lock);
      cb = impl->onReceive;
    }
    if (cb) cb(reinterpret_cast<const uint8_t*>(buf), len);
  }
};

IceAgent::IceAgent(const IceOptions& options) : _impl(std::make_unique<Impl>()) {
  Impl& m = *_impl;
  m.options = options;
  // The library's own trace of checks and relays, for the rig's logs.
  if (std::getenv("WB_ICE_DEBUG")) nice_debug_enable(TRUE);
  m.context = g_main_context_new();
  m.loop = g_main_loop_new(m.context, FALSE);
  m.agent = nice_agent_new_full(m.context, NICE_COMPATIBILITY_RFC5245,
                                options.consentFreshness ? NICE_AGENT_OPTION_CONSENT_FRESHNESS : NICE_AGENT_OPTION_NONE);
  // Router mappings are ours (PortMap), and TCP candidates would only slow the checks down.
  GObjectClass* cls = G_OBJECT_GET_CLASS(m.agent);
  if (g_object_class_find_property(cls, "upnp")) g_object_set(m.agent, "upnp", FALSE, nullptr);
  g_object_set(m.agent, "controlling-mode", options.controlling ? TRUE : FALSE, "ice-tcp", FALSE, nullptr);
  // A check through the relay crosses two homes' links and the server twice, and its first tries
  // are lost while the relay's permissions are still being set up: the library's few quick
  // retransmissions (3 from 200 ms) give up on a relayed pair that works a moment later.
  g_object_set(m.agent, "stun-initial-timeout", 250u, "stun-max-retransmissions", 7u, nullptr);
  if (options.relayOnly) g_object_set(m.agent, "force-relay", TRUE, nullptr);
  // A STUN server that is also the TURN server is not asked apart: the library sends both from
  // one socket, then reads the binding answer as relayed data, drops it and waits out its
  // retransmissions (seconds) before gathering ends. The allocation's answer carries the same
  // server-reflexive address anyway.
  const bool stunIsTurn = options.stunHost == options.turnHost && options.stunPort == options.turnPort;
  if (!options.stunHost.empty() && !stunIsTurn)
    g_object_set(m.agent, "stun-server", options.stunHost.c_str(), "stun-server-port", options.stunPort, nullptr);
  g_signal_connect(m.agent, "candidate-gathering-done", G_CALLBACK(Impl::GatheringDone), &m);
  g_signal_connect(m.agent, "component-state-changed", G_CALLBACK(Impl::StateChanged), &m);
  g_signal_connect(m.agent, "new-selected-pair-full", G_CALLBACK(Impl::PairChanged), &m);
  // IPv4 only unless told: the servers are IPv4, and the library waits out every STUN and TURN
  // request of a link-local IPv6 candidate before it calls gathering done (seconds).
  std::vector<std::string> locals = options.localAddresses;
  if (locals.empty()) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
      for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP))
          continue;
        char ip[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, ip, sizeof ip);
        locals.push_back(ip);
      }
      freeifaddrs(list);
    }
  }
  for (const std::string& ip : locals) {
    NiceAddress a;
    nice_address_init(&a);
    if (nice_address_set_from_string(&a, ip.c_str())) nice_agent_add_local_address(m.agent, &a);
  }
  m.stream = nice_agent_add_stream(m.agent, 1);
  nice_agent_set_stream_name(m.agent, m.stream, "application");
  if (!options.turnHost.empty())
    nice_agent_set_relay_info(m.agent, m.stream, 1, options.turnHost.c_str(), options.turnPort,
                              options.turnUser.c_str(), options.turnPassword.c_str(), NICE_RELAY_TYPE_TURN_UDP);
  nice_agent_attach_recv(m.agent, m.stream, 1, m.context, Impl::Received, &m);
  m.thread = std::thread([&m] {
    pthread_setname_np(pthread_self(), "wb-ice");
    g_main_context_push_thread_default(m.context);
    g_main_loop_run(m.loop);
    g_main_context_pop_thread_default(m.context);
  });
}

IceAgent::~IceAgent() {
  Impl& m = *_impl;
  // The agent's sources live on its context: it closes on the ICE thread (releasing its relay
  // allocation on the server, which would otherwise hold it until it times out), then the loop
  // stops. A relay that does not answer the release holds the exit one second at most.
  g_main_context_invoke(
      m.context,
      [](gpointer self) -> gboolean {
        auto* impl = static_cast<Impl*>(self);
        nice_agent_attach_recv(impl->agent, impl->stream, 1, impl->context, nullptr, nullptr);
        nice_agent_close_async(
            impl->agent, [](GObject*, GAsyncResult*, gpointer self) { static_cast<Impl*>(self)->Finish(); }, impl);
        GSource* limit = g_timeout_source_new(1000);
        g_source_set_callback(
            limit,
            [](gpointer self) -> gboolean {
              static_cast<Impl*>(self)->Finish();
              return G_SOURCE_REMOVE;
            },
            impl, nullptr);
        g_source_attach(limit, impl->context);
        g_source_unref(limit);
        return G_SOURCE_REMOVE;
      },
      &m);
  if (m.thread.joinable()) m.thread.join();
  g_main_loop_unref(m.loop);
  g_main_context_unref(m.context);
}

bool IceAgent::Start(std::string& error) {
  {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->state = IceState::Gathering;
  }
  if (!nice_agent_gather_candidates(_impl->agent, _impl->stream)) {
    error = "the ICE library found no local address to gather from";
    return false;
  }
  return true;
}

bool IceAgent::WaitGathered(int timeoutMs) {
  std::unique_lock<std::mutex> g(_impl->lock);
  return _impl->changed.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return _impl->gathered; });
}

namespace {
template <class F> void EachLocal(NiceAgent* agent, guint stream, F f) {
  GSList* list = nice_agent_get_local_candidates(agent, stream, 1);
  for (GSList* i = list; i; i = i->next) f(*static_cast<NiceCandidate*>(i->data));
  g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
}
}  // namespace

int IceAgent::HostPort() const {
  int port = 0;
  EachLocal(_impl->agent, _impl->stream, [&](const NiceCandidate& c) {
    if (!port && c.type == NICE_CANDIDATE_TYPE_HOST && nice_address_ip_version(&c.addr) == 4)
      port = static_cast<int>(nice_address_get_port(&c.addr));
  });
  return port;
}

std::string IceAgent::HostAddress() const {
  std::string ip;
  EachLocal(_impl->agent, _impl->stream, [&](const NiceCandidate& c) {
    if (ip.empty() && c.type == NICE_CANDIDATE_TYPE_HOST && nice_address_ip_version(&c.addr) == 4) {
      char buf[NICE_ADDRESS_STRING_LEN] = {};
      nice_address_to_string(&c.addr, buf);
      ip = buf;
    }
  });
  return ip;
}

void IceAgent::SetMappedAddress(const std::string& ip, int port) {
  std::lock_guard<std::mutex> g(_impl->lock);
  _impl->mappedIp = ip;
  _impl->mappedPort = port;
}

std::string IceAgent::LocalDescription(bool withRelay) const {
  gchar* sdp = nice_agent_generate_local_stream_sdp(_impl->agent, _impl->stream, FALSE);
  std::string all = sdp ? sdp : "";
  g_free(sdp);
  std::string text;
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    if (withRelay || line.find(" typ relay") == std::string::npos) text += line + "\n";
    at = end + 1;
  }
  std::string ip;
  int port = 0;
  {
    std::lock_guard<std::mutex> g(_impl->lock);
    ip = _impl->mappedIp;
    port = _impl->mappedPort;
  }
  if (!ip.empty() && port > 0) {
    NiceCandidate* c = nice_candidate_new(NICE_CANDIDATE_TYPE_HOST);
    c->transport = NICE_CANDIDATE_TRANSPORT_UDP;
    c->stream_id = _impl->stream;
    c->component_id = 1;
    c->priority = MAPPED_PRIORITY;
    g_strlcpy(c->foundation, "mapped", NICE_CANDIDATE_MAX_FOUNDATION);
    if (nice_address_set_from_string(&c->addr, ip.c_str())) {
      nice_address_set_port(&c->addr, static_cast<guint>(port));
      c->base_addr = c->addr;
      gchar* line = nice_agent_generate_local_candidate_sdp(_impl->agent, c);
      if (line) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += line;
        text += '\n';
      }
      g_free(line);
    }
    nice_candidate_free(c);
  }
  return text;
}

std::string IceAgent::CandidateSummary() const {
  int host = 0, srflx = 0, relay = 0;
  EachLocal(_impl->agent, _impl->stream, [&](const NiceCandidate& c) {
    if (c.type == NICE_CANDIDATE_TYPE_HOST) ++host;
    else if (c.type == NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE) ++srflx;
    else if (c.type == NICE_CANDIDATE_TYPE_RELAYED) ++relay;
  });
  std::lock_guard<std::mutex> g(_impl->lock);
  return "host " + std::to_string(host) + ", srflx " + std::to_string(srflx) + ", relay " + std::to_string(relay) +
         ", mapped " + std::to_string(_impl->mappedPort > 0 ? 1 : 0);
}

bool IceAgent::SetRemoteDescription(const std::string& description, std::string& error) {
  gchar* ufrag = nullptr;
  gchar* pwd = nullptr;
  GSList* candidates = nice_agent_parse_remote_stream_sdp(_impl->agent, _impl->stream, description.c_str(), &ufrag, &pwd);
  bool ok = false;
  if (!ufrag || !pwd) {
    error = "the other device's description has no ICE credentials";
  } else if (!candidates) {
    error = "the other device's description has no candidate";
  } else if (!nice_agent_set_remote_credentials(_impl->agent, _impl->stream, ufrag, pwd)) {
    error = "the ICE library refused the other device's credentials";
  } else if (nice_agent_set_remote_candidates(_impl->agent, _impl->stream, 1, candidates) <= 0) {
    error = "the ICE library took none of the other device's candidates";
  } else {
    ok = true;
  }
  g_slist_free_full(candidates, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
  g_free(ufrag);
  g_free(pwd);
  return ok;
}

bool IceAgent::Restart() {
  if (!nice_agent_restart_stream(_impl->agent, _impl->stream)) return false;
  std::lock_guard<std::mutex> g(_impl->lock);
  _impl->state = IceState::Checking;
  return true;
}

IceState IceAgent::State() const {
  std::lock_guard<std::mutex> g(_impl->lock);
  return _impl->state;
}

bool IceAgent::SelectedPath(IcePath& path) const {
  std::lock_guard<std::mutex> g(_impl->lock);
  if (!_impl->hasPath) return false;
  path = _impl->path;
  return true;
}

void IceAgent::OnPathChanged(std::function<void(const IcePath&)> cb) {
  std::lock_guard<std::mutex> g(_impl->lock);
  _impl->onPath = std::move(cb);
}

void IceAgent::OnReceive(std::function<void(const uint8_t*, size_t)> cb) {
  std::lock_guard<std::mutex> g(_impl->lock);
  _impl->onReceive = std::move(cb);
}

bool IceAgent::Send(const uint8_t* data, size_t size) {
  {
    std::lock_guard<std::mutex> g(_impl->lock);
    if (!_impl->hasPath) return false;
  }
  return nice_agent_send(_impl->agent, _impl->stream, 1, static_cast<guint>(size), reinterpret_cast<const gchar*>(data)) ==
         static_cast<gint>(size);
}

}  // namespace engine::net
