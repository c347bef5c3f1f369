#pragma once

// Registers the home screens with the view-template registry: "HomeUI".
namespace HomeScripts {

void Register();

} // namespace HomeScripts
