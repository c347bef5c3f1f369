#pragma once

// Registers the ride screens with the view-template registry: "GameUI" and "PilotUI".
namespace RideScreenScripts {

void Register();

} // namespace RideScreenScripts
