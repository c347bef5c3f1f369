#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

class Component;
class GameObject;
class ViewBinder;

// The component classes a view template may name, by class name: the platform's widgets and
// the game's screen scripts. Registering the same name again replaces the entry.
// A script class binds its fields in BindFields(ViewBinder&), which runs before its Awake.
class ScriptRegistry {
public:
    using Create = std::function<Component&(GameObject&)>;
    using Bind = std::function<void(Component&, ViewBinder&)>;

    struct Entry {
        Create create;
        Bind bind;
    };

    static void Register(const std::string& name, Create create, Bind bind);

    template<typename T> static void Register(const std::string& name) {
        Register(
            name, [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
            [](Component& component, ViewBinder& binder) { static_cast<T&>(component).BindFields(binder); });
    }

    static const Entry* Find(const std::string& name);
    static bool Contains(const std::string& name) { return Find(name) != nullptr; }
    static std::vector<std::string> Names();
};
