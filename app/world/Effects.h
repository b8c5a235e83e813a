// Effect templates the match copies: `DieBomb` (crash burst), `PengBomb` (collision flash),
// `NewItem` (pickup appearing), `ElectricBall` (pickup ready, and the energy aura on a role),
// `ElectricGround` (an electric floor patch); and the role parts "Prefabs/Arrow" (a ring and
// pointer in the role colour) and "Prefabs/CarTrail".
#pragma once
#include "engine/core/Object.h"

namespace world {

engine::GameObjectPtr BuildDieBomb();
engine::GameObjectPtr BuildPengBomb();
engine::GameObjectPtr BuildNewItem();
engine::GameObjectPtr BuildElectricBall();
engine::GameObjectPtr BuildElectricGround();
engine::GameObjectPtr BuildArrow();
engine::GameObjectPtr BuildCarTrail();

}  // namespace world
