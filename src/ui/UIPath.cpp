/*
 * Defines the addresses under which view templates are loaded and lists pointers to them in one
 * table. Screens and panels are in the branch "LobbyUI", list items in "CommonUI". A new template
 * needs a declaration in UIPath, a definition here and an entry in All(); the compiler does not
 * notice when the entry is missing.
 */
#include "ui/UIPath.h"

// A marker leaves branch and name empty, so only the marker field sets Default and Null apart, and
// equality compares that field too. These constants are built at program start; a static
// initializer in another source file may run earlier and must not read them.
const UIViewPath UIPath::Default = UIViewPath::MakeMarker(UIViewPath::Marker::Default);
const UIViewPath UIPath::Null = UIViewPath::MakeMarker(UIViewPath::Marker::Null);
// The two-string constructor leaves marker at None, so from here on IsMarker() is false and
// ToString() gives text such as "LobbyUI/LoadPanel".
const UIViewPath UIPath::LoadPanel{"LobbyUI", "LoadPanel"};
const UIViewPath UIPath::CreateUI{"LobbyUI", "CreateUI"};
const UIViewPath UIPath::UnitUI{"LobbyUI", "UnitUI"};
const UIViewPath UIPath::HomeUI{"LobbyUI", "HomeUI"};
const UIViewPath UIPath::ConfirmUI{"LobbyUI", "ConfirmUI"};
const UIViewPath UIPath::BluetoothUI{"LobbyUI", "BluetoothUI"};
const UIViewPath UIPath::FreeCycleUI{"LobbyUI", "FreeCycleUI"};
const UIViewPath UIPath::MatchUI{"LobbyUI", "MatchUI"};
const UIViewPath UIPath::BluetoothLinkUI{"LobbyUI", "BluetoothLinkUI"};
const UIViewPath UIPath::CareerUI{"LobbyUI", "CareerUI"};
const UIViewPath UIPath::RewardUI{"LobbyUI", "RewardUI"};
const UIViewPath UIPath::ChangeRoleInfoUI{"LobbyUI", "ChangeRoleInfoUI"};
const UIViewPath UIPath::RoleInfoUI{"LobbyUI", "RoleInfoUI"};
const UIViewPath UIPath::ChangeNameUI{"LobbyUI", "ChangeNameUI"};
const UIViewPath UIPath::ChangeSexUI{"LobbyUI", "ChangeSexUI"};
const UIViewPath UIPath::ChangeHeightUI{"LobbyUI", "ChangeHeightUI"};
const UIViewPath UIPath::ChangeWeightUI{"LobbyUI", "ChangeWeightUI"};
const UIViewPath UIPath::ChangeCityUI{"LobbyUI", "ChangeCityUI"};
const UIViewPath UIPath::ChangeTitleUI{"LobbyUI", "ChangeTitleUI"};
const UIViewPath UIPath::GradingMatchUI{"LobbyUI", "GradingMatchUI"};
const UIViewPath UIPath::ChampionMatchUI{"LobbyUI", "ChampionMatchUI"};
const UIViewPath UIPath::FriendPkTrackUI{"LobbyUI", "FriendPkTrackUI"};
const UIViewPath UIPath::FriendUI{"LobbyUI", "FriendUI"};
// The first row in "CommonUI". Items and screens are mixed from here on, so check the branch when
// copying a row.
const UIViewPath UIPath::FriendMomentItem{"CommonUI", "FriendMomentItem"};
const UIViewPath UIPath::FriendDetailMomentItem{"CommonUI", "FriendDetailMomentItem"};
const UIViewPath UIPath::FriendManageUI{"LobbyUI", "FriendManageUI"};
const UIViewPath UIPath::FriendManageItem{"CommonUI", "FriendManageItem"};
const UIViewPath UIPath::FriendApplicationItem{"CommonUI", "FriendApplicationItem"};
const UIViewPath UIPath::FriendSearchResultItem{"CommonUI", "FriendSearchResultItem"};
const UIViewPath UIPath::CourseUI{"LobbyUI", "CourseUI"};
const UIViewPath UIPath::CourseTypeUI{"LobbyUI", "CourseTypeUI"};
const UIViewPath UIPath::CourseTypeItem{"CommonUI", "CourseTypeItem"};
const UIViewPath UIPath::CourseDifficultyUI{"LobbyUI", "CourseDifficultyUI"};
const UIViewPath UIPath::CourseDifficultyItem{"CommonUI", "CourseDifficultyItem"};
const UIViewPath UIPath::CourseReportUI{"LobbyUI", "CourseReportUI"};
const UIViewPath UIPath::CourseReportItem{"CommonUI", "CourseReportItem"};
const UIViewPath UIPath::CourseGroupUI{"LobbyUI", "CourseGroupUI"};
const UIViewPath UIPath::CourseGroupItem{"CommonUI", "CourseGroupItem"};
const UIViewPath UIPath::CourseGroupAnimationUI{"LobbyUI", "CourseGroupAnimationUI"};

// The list is built on the first call and kept until the program ends, so callers may hold on to
// the reference. Its entries point at the constants themselves, not at copies, so a pointer from
// the list equals the address of the named member.
const std::vector<const UIViewPath*>& UIPath::All() {
    static const std::vector<const UIViewPath*> rows = {
        &Default,
        &Null,
        &LoadPanel,
        &CreateUI,
        &UnitUI,
        &HomeUI,
        &ConfirmUI,
        &BluetoothUI,
        &FreeCycleUI,
        &MatchUI,
        &BluetoothLinkUI,
        &CareerUI,
        &RewardUI,
        &ChangeRoleInfoUI,
        &RoleInfoUI,
        &ChangeNameUI,
        &ChangeSexUI,
        &ChangeHeightUI,
        &ChangeWeightUI,
        &ChangeCityUI,
        &ChangeTitleUI,
        &GradingMatchUI,
        &ChampionMatchUI,
        &FriendPkTrackUI,
        &FriendUI,
        &FriendMomentItem,
        &FriendDetailMomentItem,
        &FriendManageUI,
        &FriendManageItem,
        &FriendApplicationItem,
        &FriendSearchResultItem,
        &CourseUI,
        &CourseTypeUI,
        &CourseTypeItem,
        &CourseDifficultyUI,
        &CourseDifficultyItem,
        &CourseReportUI,
        &CourseReportItem,
        &CourseGroupUI,
        &CourseGroupItem,
        &CourseGroupAnimationUI,
    };
    return rows;
}
