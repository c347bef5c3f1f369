#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Color.h"

class ViewTemplate;

// Binds a component's fields to what a view template gives for them: child objects by path
// (relative to the component's node; "" or "." is the node itself, ".." its parent) or values.
// A field the template leaves out keeps its value; a field the template names but that does
// not resolve, or a name the component does not bind, is an error of the template.
class ViewBinder {
public:
    ViewBinder(const nlohmann::json& fields, GameObject& node, std::string where, std::vector<std::string>& errors);

    bool Has(std::string_view key) const;
    GameObject& node() const { return *owner; }

    // A component of type T (or the object itself for GameObject) at the path.
    template<typename T> void Bind(std::string_view key, Ref<T>& target) {
        const nlohmann::json* value = Take(key);
        if (!value)
            return;
        if (value->is_null()) {
            target.Reset();
            return;
        }
        GameObject* found = Resolve(key, *value);
        if (!found)
            return;
        if constexpr (std::is_same_v<T, GameObject>) {
            target = Ref<GameObject>(found);
        } else {
            T* component = found->GetComponent<T>();
            if (!component) {
                Fail(key, "object \"" + found->name() + "\" has no " + TypeName(typeid(T)));
                return;
            }
            target = Ref<T>(component);
        }
    }

    void Value(std::string_view key, std::string& target);
    void Value(std::string_view key, float& target);
    void Value(std::string_view key, int& target);
    void Value(std::string_view key, bool& target);
    void Value(std::string_view key, Vector2& target);
    void Value(std::string_view key, Vector3& target);
    void Value(std::string_view key, Color& target);
    // A sprite by name (SpriteLibrary).
    void Value(std::string_view key, std::shared_ptr<const Sprite>& target);
    // A list of texts.
    void Value(std::string_view key, std::vector<std::string>& target);
    // A node tree given in place (a list's row), checked as a template of its own.
    void Value(std::string_view key, std::shared_ptr<const ViewTemplate>& target);

    template<typename E>
    void Enum(std::string_view key, E& target, std::initializer_list<std::pair<std::string_view, E>> names) {
        const nlohmann::json* value = Take(key);
        if (!value)
            return;
        if (value->is_string())
            for (const auto& [name, item] : names)
                if (name == value->get<std::string>()) {
                    target = item;
                    return;
                }
        Fail(key, "unknown value " + value->dump());
    }

    // A list of records, each bound by its own binder.
    template<typename Item>
    void List(std::string_view key, std::vector<Item>& target, const std::function<void(ViewBinder&, Item&)>& each) {
        const nlohmann::json* value = Take(key);
        if (!value)
            return;
        if (!value->is_array()) {
            Fail(key, "expected a list");
            return;
        }
        target.clear();
        for (std::size_t i = 0; i < value->size(); ++i) {
            const nlohmann::json& entry = (*value)[i];
            std::string at = place + "." + std::string(key) + "[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                errors.push_back(at + ": expected an object");
                continue;
            }
            ViewBinder itemBinder(entry, *owner, at, errors);
            Item item{};
            each(itemBinder, item);
            itemBinder.Finish();
            target.push_back(std::move(item));
        }
    }

    // The whole record, for a component that reads its own nested records: every key of it
    // counts as bound. What the component finds wrong in it goes to Reject.
    const nlohmann::json& Record();
    void Reject(const std::string& why);

    // Reports every key the component did not bind.
    void Finish();

    static std::string TypeName(const std::type_info& type);

private:
    const nlohmann::json* Take(std::string_view key);
    GameObject* Resolve(std::string_view key, const nlohmann::json& value);
    void Fail(std::string_view key, const std::string& why);
    template<typename T>
    bool Read(std::string_view key, T& target, bool (nlohmann::json::*check)() const noexcept, const char* expected);

    const nlohmann::json& fields;
    GameObject* owner;
    std::string place;
    std::vector<std::string>& errors;
    std::set<std::string, std::less<>> taken;
};
