/*
 * Builds an object tree from a view template in two passes and activates it at the end. Build
 * creates the objects, places them and adds their components, noting each added one as pending.
 * BindAll then fills the fields of the pending components. Both passes add to one error list, and
 * any entry in it makes Instantiate destroy the new root and return the joined messages.
 */
#include "platform/ui/ViewInstantiator.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScriptRegistry.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewTemplate.h"

namespace {

// A component waiting for its fields. The declared pointer leads into the template, which must
// stay alive and unchanged until BindAll is done.
struct Pending {
    Component* component;
    const ScriptRegistry::Entry* entry;
    const ViewComponentEntry* declared;
    GameObject* node;
    std::string place;
};

struct Builder {
    const ViewTemplate& view;
    std::vector<Pending> pending;
    std::vector<std::string> errors;

    void AddComponent(GameObject& object, const ViewComponentEntry& declared, const std::string& path) {
        const ScriptRegistry::Entry* entry = ScriptRegistry::Find(declared.type);
        std::string place = fmt::format("{} ({})", path, declared.type);
        // An unknown class does not stop the build, so one run can report several of them.
        if (!entry) {
            errors.push_back(fmt::format("{}: class \"{}\" is not registered", path, declared.type));
            return;
        }
        Component& component = entry->create(object);
        pending.push_back({&component, entry, &declared, &object, std::move(place)});
    }

    void Build(const ViewNode& node, GameObject& object, const std::string& path) {
        object.SetTag(node.tag.empty() ? "Untagged" : node.tag);
        object.transform.localRotation = Quaternion::Euler(node.rotation);
        object.transform.localScale = node.scale;
        if (node.rect) {
            const ViewRect& rect = *node.rect;
            RectTransform::Of(object).Init(rect.anchorMin, rect.anchorMax, rect.pivot, rect.sizeDelta,
                                           rect.anchoredPosition);
        } else if (!node.widgets.empty()) {
            // A node with widgets but no rect still goes through RectTransform; its position is
            // not applied in this branch.
            RectTransform::Of(object);
        } else {
            object.transform.localPosition = node.position;
        }
        for (const ViewComponentEntry& widget : node.widgets)
            AddComponent(object, widget, path);
        if (node.script)
            AddComponent(object, *node.script, path);
        for (const ViewNode& childNode : node.children) {
            GameObject& child = GameObject::Create(childNode.name, object);
            // Safe to set during the build: the root is inactive, so an active child does not wake
            // yet.
            child.SetActive(childNode.isActive);
            Build(childNode, child, path + "/" + childNode.name);
        }
    }

    // Runs after the whole tree exists, so a field may name an object that was built later than
    // its own component, such as the next sibling.
    void BindAll() {
        for (Pending& item : pending) {
            ViewBinder binder(item.declared->fields, *item.node, item.place, errors);
            item.entry->bind(*item.component, binder);
            binder.Finish();
        }
    }
};

// Writes the local positions of every UI branch below the object.
void SyncRects(GameObject& object) {
    // The walk stops at the topmost rectangle of a branch and leaves what lies below it to Sync.
    if (RectTransform* rect = object.GetComponent<RectTransform>()) {
        rect->Sync();
        return;
    }
    for (GameObject* child : object.Children())
        SyncRects(*child);
}

} // namespace

namespace ViewInstantiator {

Result<GameObject*> Instantiate(const ViewTemplate& view, GameObject* parent) {
    const ViewNode& rootNode = view.root();
    GameObject& root = parent ? GameObject::Create(rootNode.name, *parent) : GameObject::Create(rootNode.name);
    // Nothing wakes up until every field is bound.
    root.SetActive(false);
    Builder builder{view, {}, {}};
    builder.Build(rootNode, root, rootNode.name);
    builder.BindAll();
    if (!builder.errors.empty()) {
        std::string reasons;
        for (const std::string& error : builder.errors)
            reasons += (reasons.empty() ? "" : "; ") + error;
        Log::Error("view template {} cannot be made: {}", view.label(), reasons);
        Object::Destroy(root);
        return Error::BadData(fmt::format("view template {}: {}", view.label(), reasons));
    }
    // Positions are written before activation, so components that wake up find them in place.
    SyncRects(root);
    root.SetActive(rootNode.isActive);
    return &root;
}

} // namespace ViewInstantiator
