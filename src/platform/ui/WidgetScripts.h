#pragma once

// Registers the platform's widgets with the script registry under their class names, with
// the template values each of them reads (docs/view-templates.md lists them).
namespace WidgetScripts {

void RegisterAll();

} // namespace WidgetScripts
