/*
 * Gives each view template a named constant, so callers need not repeat its branch and name
 * strings. The values are set in the source file, and All() offers the same objects as a list.
 * Code that walks the list to load templates must pass over the markers, which IsMarker() detects.
 */
#pragma once

#include <vector>

#include "ui/UIViewPath.h"

// The table of screen and list-item templates, plus the two back-chain markers.
struct UIPath {
    // Default and Null have no address to load; use IsDefault() and IsNull() to recognise them
    // before reading branch or name.
    static const UIViewPath Default;
    static const UIViewPath Null;
    // Template addresses start here. These lines only declare the members, so one without a
    // definition in the source file fails to link when it is used.
    static const UIViewPath LoadPanel;
    static const UIViewPath CreateUI;
    static const UIViewPath UnitUI;
    static const UIViewPath HomeUI;
    static const UIViewPath ConfirmUI;
    static const UIViewPath BluetoothUI;
    static const UIViewPath FreeCycleUI;
    static const UIViewPath MatchUI;
    static const UIViewPath BluetoothLinkUI;
    static const UIViewPath CareerUI;
    static const UIViewPath RewardUI;
    static const UIViewPath ChangeRoleInfoUI;
    static const UIViewPath RoleInfoUI;
    static const UIViewPath ChangeNameUI;
    static const UIViewPath ChangeSexUI;
    static const UIViewPath ChangeHeightUI;
    static const UIViewPath ChangeWeightUI;
    static const UIViewPath ChangeCityUI;
    static const UIViewPath ChangeTitleUI;
    static const UIViewPath GradingMatchUI;
    static const UIViewPath ChampionMatchUI;
    static const UIViewPath FriendPkTrackUI;
    static const UIViewPath FriendUI;
    static const UIViewPath FriendMomentItem;
    static const UIViewPath FriendDetailMomentItem;
    static const UIViewPath FriendManageUI;
    static const UIViewPath FriendManageItem;
    static const UIViewPath FriendApplicationItem;
    static const UIViewPath FriendSearchResultItem;
    static const UIViewPath CourseUI;
    static const UIViewPath CourseTypeUI;
    static const UIViewPath CourseTypeItem;
    static const UIViewPath CourseDifficultyUI;
    static const UIViewPath CourseDifficultyItem;
    static const UIViewPath CourseReportUI;
    static const UIViewPath CourseReportItem;
    static const UIViewPath CourseGroupUI;
    static const UIViewPath CourseGroupItem;
    static const UIViewPath CourseGroupAnimationUI;

    // Every row in table order, the two markers first.
    static const std::vector<const UIViewPath*>& All();
};
