// The composition of the game: each subsystem reaches the others only through its port (its
// *Links.h), and these are the real bodies behind the ports, one file per subsystem. The game,
// the tools and the tests that want real neighbours make the one call InstallAll().
#pragma once
#include "data/FrontEndLinks.h"
#include "lan/LanLinks.h"
#include "match/MatchLinks.h"
#include "ui/FrontLinks.h"

namespace engine {
class PlatformWindow;
class Renderer;
}  // namespace engine

namespace wiring {

// Installs every port's real neighbours (again: it is cheap and idempotent).
void InstallAll();
// Connects the match session, once it has found its scene nodes (GameLogic::OnInit), to what
// drives it: the seat hub's events (looked up at each event) and the LAN client on its node.
void ConnectMatchSession();

// One subsystem's real neighbours.
MatchLinks::Hooks MatchWiring();
LanLinks::Hooks LanWiring();
FrontEndLinks::Hooks DataWiring();
frontlink::Hooks FrontWiring();
// The platform's services, the window's display and the ad screen, for the layers that do not
// link them (app/wiring/PlatformWiring.cpp).
void PlatformWiring();
// The menu's resolution switch over this run's window (windowed) or offscreen frame; both live
// as long as the process.
void WindowWiring(engine::PlatformWindow& window, engine::Renderer& renderer, bool windowed);

}  // namespace wiring
