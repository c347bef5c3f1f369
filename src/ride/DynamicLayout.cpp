/*
 * Turns a JSON layout into scenery objects, each with the component its kind names. A malformed
 * document fails as a whole, while a bad entry is logged and skipped so that the rest still
 * appears. Each component reads its own fields from the same entry, and the return value counts
 * the objects that were kept.
 */
#include "ride/DynamicLayout.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/JsonVector.h"
#include "platform/store/Json.h"
#include "platform/store/JsonFields.h"
#include "ride/DynamicObject.h"
#include "ride/DynamicTerrain.h"
#include "ride/StaticObject.h"

namespace {

// Null for an unknown kind. Build tests the same three names before it dereferences the result, so
// a new kind has to be added in both places.
DynamicBasic* Make(const std::string& kind, GameObject& object) {
    if (kind == "object")
        return &object.AddComponent<DynamicObject>();
    if (kind == "terrain")
        return &object.AddComponent<DynamicTerrain>();
    if (kind == "static")
        return &object.AddComponent<StaticObject>();
    return nullptr;
}

} // namespace

Result<int> DynamicLayout::Build(std::string_view text, GameObject* parent) {
    Result<nlohmann::json> parsed = ParseJson(text);
    if (!parsed)
        return parsed.error();
    auto objects = parsed->is_object() ? parsed->find("objects") : parsed->end();
    // The end test must come before the iterator is dereferenced.
    if (!parsed->is_object() || objects == parsed->end() || !objects->is_array() || objects->size() > MAX_OBJECTS)
        return Error::BadData("a layout lists at most 100000 objects");
    int placed = 0;
    for (std::size_t i = 0; i < objects->size(); ++i) {
        const nlohmann::json& entry = (*objects)[i];
        std::string kind;
        std::string name = "streamed";
        JsonFields fields(entry, "a layout entry", FieldPolicy::Strict);
        fields.Read("kind", kind).Read("name", name);
        if (!fields.Finish() || (kind != "object" && kind != "terrain" && kind != "static")) {
            Log::Warn("layout entry {} has no known kind", i);
            continue;
        }
        GameObject& object = parent ? GameObject::Create(name, *parent) : GameObject::Create(name);
        // A malformed position puts the object at zero instead of dropping the entry.
        if (auto position = entry.find("position"); position != entry.end())
            object.transform.localPosition = JsonVector3(*position).value_or(Vector3::Zero());
        // Records are filled before the object's first frame, so its start sees them.
        if (Result<void> read = Make(kind, object)->Read(entry); !read) {
            Log::Warn("layout entry {}: {}", i, read.error().message);
            // The object already exists when its fields are read, so a failed read has to remove
            // it again.
            Object::Destroy(object);
            continue;
        }
        ++placed;
    }
    // Three entries, one of them with an unknown kind, give 2.
    return placed;
}
