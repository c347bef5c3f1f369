#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/Sprite.h"

// Turns the sprite names that view templates give into sprites. The asset side installs a
// resolver; until then, or when it knows no such sprite, a named sprite without a texture
// stands in, so that a view still shows which picture it would draw.
namespace SpriteLibrary {

using Resolver = std::function<std::shared_ptr<const Sprite>(const std::string& name)>;

void SetResolver(Resolver resolver);
std::shared_ptr<const Sprite> Find(const std::string& name);

} // namespace SpriteLibrary
