#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

class ViewTemplate;

// A scene file (".kelda") as a scene bundle carries it: the scene's root objects, each a node
// tree of the view-template format. The whole file is checked when it is read, and every class
// it names before anything is built. Format: docs/scene-format.md.
class SceneDescription {
public:
    static constexpr int FORMAT = 1;

    // label names the file in every error ("Assets/Scenes/V2/Home.kelda").
    static Result<std::shared_ptr<const SceneDescription>> Parse(std::string_view text, std::string label);

    const std::vector<std::shared_ptr<const ViewTemplate>>& Objects() const { return objects; }
    const std::string& label() const { return fileLabel; }

    // Every class the file names is registered.
    Result<void> Check() const;
    // Makes the root objects, in file order, in the scene being built (or the active scene).
    // A class no one registered makes nothing at all; a field that does not resolve stops at
    // that object, whose error is returned.
    Result<void> Build() const;

private:
    std::vector<std::shared_ptr<const ViewTemplate>> objects;
    std::string fileLabel;
};
