// whirlbump-lobby: the lobby server program (see --help and the manual page).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "engine/core/Log.h"
#include "lobby/LobbyService.h"
#include "lobby/ServerOptions.h"
#include "lobby/Services.h"

// Turns the command line into a running server: it chooses the room store, creates the HTTP
// server, registers the routes and then blocks in Serve until a signal or an error ends it. A
// second thread waits for the signal and calls Stop, which lets Serve return here. Start-up
// failures exit with 1 and a bad command line with 2.
int main(int argc, char** argv) {
  lobby::ServerOptions options;
  std::string text, error;
  const int parsed = lobby::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &text, &error);
  if (parsed == 1) {
    std::cout << text;
    return 0;
  }
  if (parsed == 2) {
    std::cerr << "whirlbump-lobby: " << error << "\n";
    return 2;
  }
  if (!options.logFile.empty()) engine::Log::SetFile(options.logFile);

  // Signals are taken by one thread that stops the server; every other thread blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit the mask of the thread that starts them, so this must run before anything
  // below starts one. sigtimedwait also needs the signals blocked, or their default action would
  // end the process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Otherwise writing to a connection the client has closed would kill the process.
  std::signal(SIGPIPE, SIG_IGN);

  lobby::LobbyConfig config;
  config.limits = options.limits;
  config.turnUris = options.turnUris;
  config.stunUris = options.stunUris;
  config.turnTtlS = options.turnTtlS;
  config.version = WB_LOBBY_VERSION;
  if (!options.turnSecretFile.empty() && !lobby::ReadTurnSecret(options.turnSecretFile, &config.turnSecret, &error)) {
    std::cerr << "whirlbump-lobby: " << error << "\n";
    return 1;
  }

  std::unique_ptr<lobby::RoomStore> store;
  if (options.redisUrl.empty()) {
    store = lobby::NewMemoryRoomStore(lobby::WallClockMs);
  } else {
    store = lobby::NewRedisRoomStore(options.redisUrl, &error);
    if (!store) {
      std::cerr << "whirlbump-lobby: " << error << "\n";
      return 1;
    }
  }

  engine::HttpServer::Options http;
  http.host = options.host;
  http.port = options.port;
  http.certFile = options.certFile;
  http.keyFile = options.keyFile;
  http.threads = options.threads;
  http.trustedProxies = options.trustedProxies;
  auto server = engine::HttpServer::Create(http, &error);
  if (!server) {
    std::cerr << "whirlbump-lobby: " << error << "\n";
    return 1;
  }
  lobby::LobbyService rooms(*store, config);
  lobby::ServiceContext context{*server, options, rooms};
  if (!lobby::RegisterServices(context, &error)) {
    std::cerr << "whirlbump-lobby: " << error << "\n";
    return 1;
  }

  std::atomic<bool> served{false};
  std::thread stopper([&] {
    const timespec tick{0, 200 * 1000 * 1000};
    // The 200 ms timeout lets the loop see `served` when Serve returns without a signal. On a
    // timeout sigtimedwait returns -1 and the loop goes round again.
    while (!served) {
      const int sig = sigtimedwait(&stopSignals, nullptr, &tick);
      if (sig <= 0) continue;
      engine::Log::Info("whirlbump-lobby: stopping (signal ", sig, ")");
      rooms.Shutdown();
      server->Stop();
      return;
    }
  });

  // An IPv6 host needs brackets in a URL, or its colons would run into the port: ::1 prints as
  // [::1].
  const std::string host = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
  // Scripts and tests read this line for the port when they asked for port 0.
  std::cout << "whirlbump-lobby: listening on " << (server->IsTls() ? "https" : "http") << "://" << host << ":"
            << server->Port() << " (rooms in " << store->Kind() << ", relay credentials "
            << (config.turnSecret.empty() ? "off" : "on") << ")" << std::endl;
  const bool ok = server->Serve();
  if (!ok) engine::Log::Error("whirlbump-lobby: the server stopped with an error");
  // Must be set before the join: if Serve ended by itself, no signal comes and the stopper would
  // otherwise loop for ever.
  served = true;
  stopper.join();
  // The service goes before its store (it unhooks itself from the store's change notes).
  return ok ? 0 : 1;
}
