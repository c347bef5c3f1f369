#include "screens/social/SocialScripts.h"

#include "platform/ui/ScriptRegistry.h"

namespace SocialScripts {

void Register() {}

} // namespace SocialScripts
