/*
 * Keeps one table of component factories and binders by name, filled with the platform's widgets
 * on first use.
 */
#include "platform/ui/ScriptRegistry.h"

#include <map>

#include "platform/ui/WidgetScripts.h"

namespace {

std::map<std::string, ScriptRegistry::Entry>& Entries() {
    static std::map<std::string, ScriptRegistry::Entry> entries;
    return entries;
}

// The platform's widgets are always there.
void EnsureWidgets() {
    static bool isRegistered = false;
    if (isRegistered)
        return;
    // Set before the call, so a Register made from within RegisterAll returns here at once instead
    // of recursing.
    isRegistered = true;
    WidgetScripts::RegisterAll();
}

} // namespace

void ScriptRegistry::Register(const std::string& name, Create create, Bind bind) {
    // The widgets go in first, so an entry of the same name replaces the widget's instead of being
    // overwritten by it later.
    EnsureWidgets();
    Entries()[name] = Entry{std::move(create), std::move(bind)};
}

const ScriptRegistry::Entry* ScriptRegistry::Find(const std::string& name) {
    EnsureWidgets();
    auto found = Entries().find(name);
    return found == Entries().end() ? nullptr : &found->second;
}

std::vector<std::string> ScriptRegistry::Names() {
    EnsureWidgets();
    std::vector<std::string> names;
    for (const auto& [name, entry] : Entries())
        names.push_back(name);
    return names;
}
