#include "screens/social/SocialScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/social/BeInvitedUI.h"
#include "screens/social/FriendPKLoadingUI.h"

namespace SocialScripts {

void Register() {
    ScriptRegistry::Register<BeInvitedUI>("BeInvitedUI");
    ScriptRegistry::Register<FriendPKLoadingUI>("FriendPKLoadingUI");
}

} // namespace SocialScripts
