/*
 * Stores the resources a layer is given and hands out one shared built-in set, made on the first
 * lookup.
 */
#include "platform/render/PostProcessLayer.h"

std::shared_ptr<const PostProcessResources> PostProcessLayer::BuiltInResources(const std::string& name) {
    static const auto builtIn = std::make_shared<const PostProcessResources>(PostProcessResources{BUILT_IN_RESOURCES});
    return name == BUILT_IN_RESOURCES ? builtIn : nullptr;
}

void PostProcessLayer::Init(std::shared_ptr<const PostProcessResources> value) { resources = std::move(value); }
