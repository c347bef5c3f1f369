#include "screens/social/SocialScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/social/GradingMatchUI.h"
#include "screens/social/MatchUI.h"
#include "screens/social/RankSet.h"
#include "screens/social/RankUI.h"
#include "screens/social/RankingItem.h"

namespace SocialScripts {

void Register() {
    ScriptRegistry::Register<MatchUI>("MatchUI");
    ScriptRegistry::Register<GradingMatchUI>("GradingMatchUI");
    ScriptRegistry::Register<RankUI>("RankUI");
    ScriptRegistry::Register<RankSet>("RankSet");
    ScriptRegistry::Register<RankingItem>("RankingItem");
}

} // namespace SocialScripts
