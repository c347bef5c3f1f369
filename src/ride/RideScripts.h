#pragma once

// Registers the ride world's scene scripts with the view-template registry, so that scene
// files can place them: "GameController" and "LightmapInfo".
namespace RideScripts {

void Register();

} // namespace RideScripts
