#pragma once

// Registers the home screens with the view-template registry: "HomeUI", "ChangeSexUI", the home
// avatar "HomeRole", the Bluetooth hub and the pairing list with its rows and data source.
namespace HomeScripts {

void Register();

} // namespace HomeScripts
