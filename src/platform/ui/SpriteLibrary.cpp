/*
 * Holds one resolver for the whole process and asks it anew on each named lookup, keeping no
 * sprites itself.
 */
#include "platform/ui/SpriteLibrary.h"

namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
SpriteLibrary::Resolver& CurrentResolver() {
    static SpriteLibrary::Resolver resolver;
    return resolver;
}

} // namespace

namespace SpriteLibrary {

void SetResolver(Resolver resolver) { CurrentResolver() = std::move(resolver); }

std::shared_ptr<const Sprite> Find(const std::string& name) {
    if (name.empty())
        return nullptr;
    if (const Resolver& resolver = CurrentResolver())
        if (std::shared_ptr<const Sprite> found = resolver(name))
            return found;
    auto placeholder = std::make_shared<Sprite>();
    placeholder->name = name;
    return placeholder;
}

} // namespace SpriteLibrary
