/*
 * Ties script names to the C++ types they stand for in the view-template registry, in one run of
 * plain calls that keeps no state of its own.
 */
#include "screens/social/SocialScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/social/BeInvitedUI.h"
#include "screens/social/ChampionMatchUI.h"
#include "screens/social/ChampionRoom.h"
#include "screens/social/DetailSet.h"
#include "screens/social/FriendApplication.h"
#include "screens/social/FriendApplicationItem.h"
#include "screens/social/FriendDetail.h"
#include "screens/social/FriendItem.h"
#include "screens/social/FriendManage.h"
#include "screens/social/FriendManageItem.h"
#include "screens/social/FriendManageUI.h"
#include "screens/social/FriendMoment.h"
#include "screens/social/FriendMomentItem.h"
#include "screens/social/FriendPKLoadingUI.h"
#include "screens/social/FriendPkTrackUI.h"
#include "screens/social/FriendSearch.h"
#include "screens/social/FriendSearchResultItem.h"
#include "screens/social/FriendSet.h"
#include "screens/social/FriendUI.h"
#include "screens/social/GradingMatchUI.h"
#include "screens/social/MatchItem.h"
#include "screens/social/MatchSet.h"
#include "screens/social/MatchUI.h"
#include "screens/social/MeMomentItem.h"
#include "screens/social/MomentSet.h"
#include "screens/social/RankSet.h"
#include "screens/social/RankUI.h"
#include "screens/social/RankingItem.h"
#include "screens/social/RoomItem.h"
#include "screens/social/RoomListPanel.h"
#include "screens/social/RoomSet.h"
#include "ui/RoomSeat.h"

namespace SocialScripts {

// The text is the lookup key, and the compiler does not check it against the class: renaming a
// class leaves its key as it was, and a misspelt key still compiles. Each key here equals its
// class name. A new script needs both its header above, since the type is a template argument, and
// a line in this function.
void Register() {
    // The one type here whose header comes from ui/ and not from this folder.
    ScriptRegistry::Register<RoomSeat>("RoomSeat");
    ScriptRegistry::Register<ChampionRoom>("ChampionRoom");
    ScriptRegistry::Register<RoomItem>("RoomItem");
    // A data source and not a visible part; it is registered by name in the same way as the row
    // and the panel around it.
    ScriptRegistry::Register<RoomSet>("RoomSet");
    ScriptRegistry::Register<RoomListPanel>("RoomListPanel");
    ScriptRegistry::Register<FriendUI>("FriendUI");
    ScriptRegistry::Register<FriendSet>("FriendSet");
    ScriptRegistry::Register<FriendManage>("FriendManage");
    ScriptRegistry::Register<FriendManageItem>("FriendManageItem");
    ScriptRegistry::Register<FriendManageUI>("FriendManageUI");
    ScriptRegistry::Register<FriendMoment>("FriendMoment");
    ScriptRegistry::Register<MomentSet>("MomentSet");
    ScriptRegistry::Register<FriendMomentItem>("FriendMomentItem");
    ScriptRegistry::Register<FriendDetail>("FriendDetail");
    ScriptRegistry::Register<DetailSet>("DetailSet");
    ScriptRegistry::Register<MeMomentItem>("MeMomentItem");
    ScriptRegistry::Register<FriendApplication>("FriendApplication");
    ScriptRegistry::Register<FriendApplicationItem>("FriendApplicationItem");
    ScriptRegistry::Register<FriendSearch>("FriendSearch");
    ScriptRegistry::Register<FriendSearchResultItem>("FriendSearchResultItem");
    ScriptRegistry::Register<BeInvitedUI>("BeInvitedUI");
    // This key is written with PK and the next one with Pk; each follows its own class, so the two
    // spellings must not be evened out.
    ScriptRegistry::Register<FriendPKLoadingUI>("FriendPKLoadingUI");
    ScriptRegistry::Register<FriendPkTrackUI>("FriendPkTrackUI");
    ScriptRegistry::Register<FriendItem>("FriendItem");
    ScriptRegistry::Register<MatchUI>("MatchUI");
    ScriptRegistry::Register<GradingMatchUI>("GradingMatchUI");
    ScriptRegistry::Register<ChampionMatchUI>("ChampionMatchUI");
    ScriptRegistry::Register<MatchSet>("MatchSet");
    ScriptRegistry::Register<MatchItem>("MatchItem");
    ScriptRegistry::Register<RankUI>("RankUI");
    ScriptRegistry::Register<RankSet>("RankSet");
    ScriptRegistry::Register<RankingItem>("RankingItem");
}

} // namespace SocialScripts
