#pragma once

// Registers the ride world's scene scripts with the view-template registry, so that scene
// files can place them: "GameController", "LightmapInfo", and for the video screen of the video
// scene the engine's "VideoPlayer" with its "VideoController" and "GamePlayer".
namespace RideScripts {

void Register();

} // namespace RideScripts
