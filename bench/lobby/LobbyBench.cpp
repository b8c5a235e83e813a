// The lobby's cost per room: a host makes a room, a joiner joins, one candidate message goes
// across and is read, the room ends. In process on the memory store, and through the HTTP
// server on loopback (one keep-alive connection), so the two show what the transport adds.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpServer.h"
#include "lobby/LobbyService.h"

using nlohmann::json;

namespace {

lobby::LobbyConfig Unlimited() {
  lobby::LobbyConfig c;
  // The limits are per address; one benchmark address would meet them at once.
  c.limits.createsPer10Min = c.limits.joinsPerMin = c.limits.missesPerHour = c.limits.requestsPerMin = 1 << 30;
  return c;
}

const std::string CANDIDATES = json{{"desc", std::string(600, 'c')}}.dump();

void BM_RoomRoundInProcess(benchmark::State& state) {
  auto store = lobby::NewMemoryRoomStore(lobby::WallClockMs);
  lobby::LobbyService service(*store, Unlimited());
  auto req = [](const json& body, const std::string& code = "") {
    engine::HttpRequest r;
    r.body = body.dump();
    r.remoteAddr = "198.51.100.7";
    if (!code.empty()) r.params.push_back(code);
    return r;
  };
  for (auto _ : state) {
    const json room = json::parse(service.Create(req({{"name", "Ann"}, {"pubkey", "a2V5"}})).body);
    const std::string code = room["code"];
    const json joined = json::parse(service.Join(req({{"name", "Bob"}, {"pubkey", "a2V5"}}, code)).body);
    service.Signal(req({{"token", room["token"]}, {"to", 2}, {"kind", "ice"}, {"data", json::parse(CANDIDATES)}}, code));
    benchmark::DoNotOptimize(service.Poll(req({{"token", joined["token"]}, {"after", 0}}, code)));
    service.End(req({{"token", room["token"]}}, code));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoomRoundInProcess);

void BM_RoomRoundOverHttp(benchmark::State& state) {
  auto store = lobby::NewMemoryRoomStore(lobby::WallClockMs);
  lobby::LobbyService service(*store, Unlimited());
  std::string error;
  auto server = engine::HttpServer::Create(engine::HttpServer::Options{}, &error);
  if (!server) {
    state.SkipWithError(error.c_str());
    return;
  }
  service.RegisterRoutes(*server);
  std::thread serving([&] { server->Serve(); });
  engine::HttpClient client("http://127.0.0.1:" + std::to_string(server->Port()));
  for (auto _ : state) {
    const json room = json::parse(client.PostJson("/v1/rooms", R"({"name":"Ann","pubkey":"a2V5"})").body);
    const std::string code = room["code"], base = "/v1/rooms/" + room["code"].get<std::string>();
    const json joined = json::parse(client.PostJson(base + "/join", R"({"name":"Bob","pubkey":"a2V5"})").body);
    client.PostJson(base + "/signal", json{{"token", room["token"]}, {"to", 2}, {"kind", "ice"}, {"data", json::parse(CANDIDATES)}}.dump());
    benchmark::DoNotOptimize(client.PostJson(base + "/poll", json{{"token", joined["token"]}, {"after", 0}}.dump()));
    client.PostJson(base + "/end", json{{"token", room["token"]}}.dump());
  }
  state.SetItemsProcessed(state.iterations());
  service.Shutdown();
  server->Stop();
  serving.join();
}
BENCHMARK(BM_RoomRoundOverHttp)->UseRealTime();

}  // namespace
