/*
 * Runs the nickname search as a switch between two panels, the search form and the result. A
 * search goes from the button through the data hub and comes back in one of two callbacks, each of
 * which first ends the wait that the request began. The result rows aren't given any data here:
 * they read the hub's current result by index, so this component only sets their count and asks
 * for a redraw. The list hooks are attached at the start and must be detached on destruction.
 */
#include "screens/social/FriendSearch.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendRows.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"

void FriendSearch::BindFields(ViewBinder& binder) {
    binder.Bind("go_search", go_search);
    binder.Bind("go_result", go_result);
    binder.Bind("input_nameSearch", input_nameSearch);
    binder.Bind("btn_nameSearch", btn_nameSearch);
    binder.Bind("btn_contactsSearch", btn_contactsSearch);
    binder.Bind("btn_backToSearch", btn_backToSearch);
    binder.Bind("btn_applyAll", btn_applyAll);
    binder.Bind("sv_result", sv_result);
    binder.Bind("sv_result_nodata", sv_result_nodata);
    binder.Bind("rt_result", rt_result);
}

void FriendSearch::Start() {
    if (Button* button = btn_nameSearch.Get())
        button->onClick.AddListener(Guarded(this, &FriendSearch::onNameSearch));
    if (Button* button = btn_contactsSearch.Get())
        button->onClick.AddListener([] {}); // no contacts search in this edition
    if (Button* button = btn_backToSearch.Get())
        button->onClick.AddListener(Guarded(this, &FriendSearch::onBackToSearch));
    if (Button* button = btn_applyAll.Get())
        button->onClick.AddListener(Guarded(this, &FriendSearch::onApplyAll));
    listHooks.Attach(*this, sv_result.Get(), ROW_TEMPLATE, rt_result.Get(), FriendListHooks::RowWidth::Whole, nullptr);
}

// Each time the panel is shown it starts again from an empty form, even if a result was open when
// it was hidden.
void FriendSearch::OnEnable() { showSearch(); }

void FriendSearch::OnDestroy() { listHooks.Detach(); }

void FriendSearch::showSearch() {
    if (InputField* input = input_nameSearch.Get())
        input->SetText("");
    ComponentExtension::Active(go_search.Get());
    ComponentExtension::Deactive(go_result.Get());
}

void FriendSearch::onNameSearch() {
    FriendRows::ClickSound();
    // The text goes as typed, an empty one too.
    search(input_nameSearch ? input_nameSearch->text() : std::string());
}

// The hub is checked before the wait begins, because without a request no callback would come to
// end it. The name is taken by value and bound into the failure callback, so a retry repeats the
// same text even if the input has changed by then.
void FriendSearch::search(std::string name) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    UITool::WaitHTTP();
    hub->GetUserListByName(name, Guarded(this, &FriendSearch::onFound),
                           Guarded(this, &FriendSearch::onSearchFailed, name));
}

// A reply without success ends the wait and leaves the panels as they were. Otherwise showSearch
// is called for its clearing of the input, and the two calls after it turn its panel choice round.
void FriendSearch::onFound(bool success, const std::vector<UserDataByName>& found) {
    UITool::OnReceiveHTTP();
    if (!success)
        return;
    showSearch();
    ComponentExtension::Deactive(go_search.Get());
    ComponentExtension::Active(go_result.Get());
    const int count = static_cast<int>(found.size());
    if (ScrollView* list = sv_result.Get()) {
        // The rows know only their index, so a second search that finds as many riders as the
        // first, say 5 and 5, still needs the redraw to show the new ones. The list then goes back
        // to its top, as the old scroll position means nothing for a new result.
        list->SetNumItems(count);
        list->RefreshList();
        list->BackTop();
    }
    ComponentExtension::SetActive(sv_result_nodata.Get(), count == 0);
    if (Button* applyAll = btn_applyAll.Get())
        applyAll->SetInteractable(count > 0);
}

// The wait must end before the retry is offered, since a retry goes through search, which begins a
// wait of its own.
void FriendSearch::onSearchFailed(std::string name, const std::string&) {
    UITool::OnReceiveHTTP();
    UITool::RetryHttp(Guarded(this, &FriendSearch::search, name), nullptr);
}

// Emptying the list removes the rows of the old result, so none of them is left behind the hidden
// panel.
void FriendSearch::onBackToSearch() {
    FriendRows::ClickSound();
    showSearch();
    if (ScrollView* list = sv_result.Get())
        list->SetNumItems(0);
}

void FriendSearch::onApplyAll() {
    if (DataHandler* hub = DataHandler::Instance())
        hub->SendFriendApplyToAll(Guarded(this, &FriendSearch::onAppliedAll));
}

// The outcome isn't looked at: the redraw makes each row read its rider's send flag again, and the
// buttons follow from that.
void FriendSearch::onAppliedAll(bool) {
    if (ScrollView* list = sv_result.Get())
        list->RefreshList();
}
