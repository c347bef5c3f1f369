#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"

// A view template of the assets folder, made under the parent (none: at the top); null when it
// cannot be read or made.
inline GameObject* MakeView(const std::string& file, GameObject* parent = nullptr) {
    Result<std::string> text = Files::ReadText(std::filesystem::path(CYCLEGAME_SOURCE_ASSETS_DIR) / file);
    if (!text)
        return nullptr;
    Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplate::Parse(*text, file);
    Result<GameObject*> made = view ? ViewInstantiator::Instantiate(**view, parent) : Result<GameObject*>(view.error());
    return made ? *made : nullptr;
}
