/*
 * Switches the friends screen between its five tabs and keeps the new-item dots up to date. A
 * toggle leads to onTab, which prepares the panel where needed and then has show light one label
 * and activate one panel. The detail panel serves two purposes, the rider's own moments and the
 * details of a friend picked under manage, so its role must be set before it is shown. Events from
 * the data hub refresh the dots, while events from the manage and detail panels move between those
 * two without a toggle being pressed.
 */
#include "screens/social/FriendUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendApplication.h"
#include "screens/social/FriendDetail.h"
#include "screens/social/FriendManage.h"
#include "screens/social/FriendManageUI.h"
#include "screens/social/FriendMoment.h"
#include "screens/social/FriendRows.h"
#include "screens/social/FriendSearch.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"

void FriendUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("tgl_moment", tgl_moment);
    binder.Bind("tgl_manage", tgl_manage);
    binder.Bind("tgl_application", tgl_application);
    binder.Bind("tgl_search", tgl_search);
    binder.Bind("tgl_mymoment", tgl_mymoment);
    binder.Bind("txt_moment", txt_moment);
    binder.Bind("txt_manage", txt_manage);
    binder.Bind("txt_application", txt_application);
    binder.Bind("txt_search", txt_search);
    binder.Bind("txt_mymoment", txt_mymoment);
    binder.Bind("go_moment", go_moment);
    binder.Bind("go_manage", go_manage);
    binder.Bind("go_application", go_application);
    binder.Bind("go_search", go_search);
    binder.Bind("go_detail", go_detail);
    binder.Bind("newFriend", newFriend);
    binder.Bind("newApply", newApply);
    binder.Bind("newMoment", newMoment);
}

void FriendUI::Awake() {
    InnerUITemplate::Awake();
    for (Event<>* change : {&DataHandler::onFriendApplyListUpdated, &DataHandler::onMyDotUpdated,
                            &DataHandler::onFriendDotUpdated, &DataHandler::onFriendListUpdated})
        subscriptions.Add(change->Subscribe([this] { OnCheck(); }));
    subscriptions.Add(FriendManageUI::OnDetail.Subscribe([this](const FriendData& chosen) { onDetail(chosen); }));
    subscriptions.Add(FriendDetail::OnBack.Subscribe([this] { onBackToManage(); }));
}

// The toggles are listed in the order of the Tab values, because the loop turns the position into
// the tab. The same order is needed in labels and panels.
void FriendUI::Start() {
    InnerUITemplate::Start();
    const std::array<Toggle*, TABS> toggles = {tgl_moment.Get(), tgl_manage.Get(), tgl_application.Get(),
                                               tgl_search.Get(), tgl_mymoment.Get()};
    for (int tab = 0; tab < TABS; ++tab)
        if (Toggle* toggle = toggles[static_cast<std::size_t>(tab)])
            toggle->onValueChanged.AddListener([this, tab](bool isOn) { onTab(static_cast<Tab>(tab), isOn); });
    // The listeners must be in place by now. Setting the toggle silently and then invoking its
    // event opens the first tab exactly once, whether or not the template already had it switched
    // on.
    if (Toggle* first = tgl_moment.Get()) {
        first->SetIsOnWithoutNotify(true);
        first->onValueChanged.Invoke(true);
    }
    // The dots are also checked once here, for news the hub already had before this screen
    // subscribed.
    OnCheck();
}

void FriendUI::OnDestroy() {
    InnerUITemplate::OnDestroy();
    subscriptions.Clear();
}

std::array<Text*, FriendUI::TABS> FriendUI::labels() const {
    return {txt_moment.Get(), txt_manage.Get(), txt_application.Get(), txt_search.Get(), txt_mymoment.Get()};
}

// The last place, for MYMOMENT, is the detail panel, which onDetail also opens for a friend.
std::array<Component*, FriendUI::TABS> FriendUI::panels() const {
    return {go_moment.Get(), go_manage.Get(), go_application.Get(), go_search.Get(), go_detail.Get()};
}

// Without a hub every dot is switched off.
void FriendUI::OnCheck() {
    const DataHandler* hub = DataHandler::Instance();
    ComponentExtension::SetActive(newFriend.Get(), hub && hub->NewFriend());
    ComponentExtension::SetActive(newApply.Get(), hub && hub->NewFriendApply());
    ComponentExtension::SetActive(newMoment.Get(), hub && hub->MyMoment());
}

// The panel and the lit label are chosen separately because a friend's details belong under
// manage: onDetail opens the MYMOMENT panel while the MANAGE label stays lit.
void FriendUI::show(Tab tab, Tab label) {
    const std::array<Text*, TABS> texts = labels();
    for (int each = 0; each < TABS; ++each)
        if (Text* text = texts[static_cast<std::size_t>(each)])
            text->SetColor(each == label ? LIGHT : Color::White());
    const std::array<Component*, TABS> shown = panels();
    // Hidden first, so a panel shown again hears its own refresh after the others are away.
    for (int each = 0; each < TABS; ++each)
        if (each != tab)
            ComponentExtension::Deactive(shown[static_cast<std::size_t>(each)]);
    ComponentExtension::Active(shown[static_cast<std::size_t>(tab)]);
}

// A switch of tabs reports both the toggle going off and the one going on; only the latter acts,
// so the panels change once.
void FriendUI::onTab(Tab tab, bool isOn) {
    if (!isOn)
        return;
    FriendRows::ClickSound();
    // The dot goes out as soon as the tab is opened, but the next OnCheck lights it again if the
    // hub still reports a moment. The detail panel may still hold a friend from onDetail, so the
    // rider's own role is put back before it is shown.
    if (tab == MYMOMENT) {
        ComponentExtension::Deactive(newMoment.Get());
        const AccountManager* accounts = AccountManager::Instance();
        if (FriendDetail* detail = go_detail.Get())
            if (const RoleInfo* own = accounts ? accounts->Current() : nullptr)
                detail->ChangeRole(*own);
    }
    show(tab, tab);
}

// No toggle is touched here, so manage stays the selected one while its panel is replaced by the
// friend's details.
void FriendUI::onDetail(const FriendData& chosen) {
    if (FriendDetail* detail = go_detail.Get())
        detail->ChangeRole(chosen);
    show(MYMOMENT, MANAGE);
}

// The manage toggle may well be on already, and then setting it would report no change. So it is
// set silently and onTab is called directly, which brings the panel back once in either case.
void FriendUI::onBackToManage() {
    if (Toggle* manage = tgl_manage.Get())
        manage->SetIsOnWithoutNotify(true);
    onTab(MANAGE, true);
}
