// Plain stand-ins for the match's scene nodes and role templates, for headless runs and tests:
// the real scene and its models are built by the world-look code of the application.
#pragma once

namespace MatchTemplates {
// Creates the nodes "Camera_45", "Camera_90", "GameLogic", "TempNode", "Role", "Area" under the
// scene root when they are missing.
void EnsureSceneNodes();
// Registers "Prefabs/Arrow", "Prefabs/CarTrail" and the hero models the match will ask for now
// (the model in use and arena id + 1..6), each only where nothing is registered yet.
void EnsureRoleTemplates();
// The same stand-in for one hero model id (a replay asks for the models it was played with).
void EnsureHeroTemplate(int modelId);
}  // namespace MatchTemplates
