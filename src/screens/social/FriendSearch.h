#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "screens/social/FriendListHooks.h"

class Button;
class GameObject;
class InputField;
class RectTransform;
class ScrollView;
class UserDataByName;
class ViewBinder;

// The search for new friends on the friends screen: a nickname search, and friend requests to
// one found rider or to all of them. A component of the screen template; its rows read the data
// hub's search result directly.
class FriendSearch final : public Component {
public:
    static constexpr const char* ROW_TEMPLATE = "FriendSearchResultItem";

    Ref<GameObject> go_search;
    Ref<GameObject> go_result;
    Ref<InputField> input_nameSearch;
    Ref<Button> btn_nameSearch;
    Ref<Button> btn_contactsSearch;
    Ref<Button> btn_backToSearch;
    Ref<Button> btn_applyAll;
    Ref<ScrollView> sv_result;
    Ref<GameObject> sv_result_nodata;
    Ref<RectTransform> rt_result;

    void BindFields(ViewBinder& binder);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void showSearch();
    void onNameSearch();
    void search(std::string name);
    void onFound(bool success, const std::vector<UserDataByName>& found);
    void onSearchFailed(std::string name, const std::string& message);
    void onBackToSearch();
    void onApplyAll();
    void onAppliedAll(bool success);

    FriendListHooks listHooks;
};
