#pragma once

// Registers the social and match screens with the view-template registry.
namespace SocialScripts {

void Register();

} // namespace SocialScripts
