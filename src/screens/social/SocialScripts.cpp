#include "screens/social/SocialScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/social/ChampionRoom.h"
#include "screens/social/RoomItem.h"
#include "screens/social/RoomListPanel.h"
#include "screens/social/RoomSet.h"
#include "ui/RoomSeat.h"

namespace SocialScripts {

void Register() {
    ScriptRegistry::Register<RoomSeat>("RoomSeat");
    ScriptRegistry::Register<ChampionRoom>("ChampionRoom");
    ScriptRegistry::Register<RoomItem>("RoomItem");
    ScriptRegistry::Register<RoomSet>("RoomSet");
    ScriptRegistry::Register<RoomListPanel>("RoomListPanel");
}

} // namespace SocialScripts
