#pragma once

// Registers the home screens with the view-template registry: "HomeUI", "ChangeSexUI" and the home avatar "HomeRole".
namespace HomeScripts {

void Register();

} // namespace HomeScripts
