/*
 * Shared drawing, sizing and loading helpers for the rows and lists of the friends screen. A list
 * first gets a row width and a row template that loads in the background; its rows then fetch
 * their record by index, draw the profile from it and later swap the placeholder head for the
 * loaded picture. The helpers keep no state of their own, so whatever must outlive a call, such as
 * the load handle or the check that a picture still belongs to the row, is up to the caller.
 * Absent text, image and button parts are skipped, so templates with fewer fields can share the
 * same drawing.
 */
#include "screens/social/FriendRows.h"

#include <algorithm>

#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "server/CharacterInfo.h"
#include "server/ConfigManager.h"
#include "server/FriendRecords.h"
#include "ui/ComponentExtension.h"
#include "ui/IDataSet.h"
#include "ui/ItemObject.h"
#include "ui/ScrollView.h"
#include "ui/UIViewRoot.h"
#include "ui/ViewTemplateCache.h"

namespace FriendRows {

// The column count is held at 1 or more so the division can't be by zero. The spacing is taken off
// once for the whole area, not per column: an area 620 wide with spacing 20, two columns and a
// right margin of 10 gives (620 - 20) / 2 - 10 = 290.
float SharedWidth(const ScrollView& list, const RectTransform* area, Vector2 spacing, int rightMargin) {
    const float width = area ? area->rect().width : 0;
    const int columns = std::max(1, list.fixedCount());
    return (width - spacing.x) / static_cast<float>(columns) - static_cast<float>(rightMargin);
}

void SetRowWidth(ScrollView& list, float width) { list.SetItemSize({width, list.itemSize().y}); }

// Both steps are needed to cover a row that a layout group sizes by its preferred width and one
// whose rectangle is used directly. A row without a layout element is left as it is.
void FitRow(ItemObject& row) {
    LayoutElement* layout = row.gameObject().GetComponent<LayoutElement>();
    if (!layout)
        return;
    layout->preferredWidth = row.Size().x;
    RectTransform::Of(row.gameObject()).SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, row.Size().x);
}

namespace {

// Runs when the load ends, which may be after the list is gone, so the list is looked up again
// through its Ref. A missing asset becomes an error result and shares the logged failure path with
// a template that can't be built. The template has to be set before the item count: setting the
// list's own count again makes it build the rows that were asked for while it had no template.
void applyRowTemplate(Ref<ScrollView> list, std::string label, std::shared_ptr<const ViewTemplateAsset> asset) {
    ScrollView* target = list.Get();
    if (!target)
        return;
    Result<std::shared_ptr<const ViewTemplate>> view =
        asset ? ViewTemplateCache::Get(asset, label)
              : Result<std::shared_ptr<const ViewTemplate>>(Error::Failed("none"));
    if (!view) {
        Log::Error("the list {} has no row template {}", target->gameObject().name(), label);
        return;
    }
    target->SetItemTemplate(*view);
    target->SetNumItems(target->numItems());
}

} // namespace

// The callback holds Refs instead of the plain references, because the owner or the list can be
// destroyed while the load runs. It returns null without a resource manager, and the list then
// stays without a template.
LoadTaskHandle LoadRowTemplate(Component& owner, ScrollView& list, const std::string& name) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources)
        return nullptr;
    Ref<ScrollView> target(&list);
    std::string label = std::string(ROW_BRANCH) + "/" + name;
    Ref<Component> alive(&owner);
    return resources->LoadPrefab(
        ROW_BRANCH, name, [alive, target, label](std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle) {
            if (alive)
                applyRowTemplate(target, label, std::move(asset));
        });
}

// The pointer form of any_cast gives null for an empty value or another type instead of throwing.
// The caller receives its own copy, so a later re-sort of the source doesn't change the record it
// holds.
std::optional<FriendData> FriendAt(IDataSet* dataSet, int index, bool loop) {
    std::any item = dataSet ? dataSet->GetData(index, loop) : std::any();
    const FriendData* found = std::any_cast<FriendData>(&item);
    return found ? std::optional<FriendData>(*found) : std::nullopt;
}

std::string CityName(std::int32_t cityId) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::CityConfig* city = configs ? configs->getCityConfig(cityId) : nullptr;
    return city ? city->Name() : std::string();
}

std::shared_ptr<const Sprite> SexIcon(const CharacterInfo& info) {
    ResourceManager* resources = ResourceManager::Instance();
    return resources ? resources->FindIcon(info.IsMale() ? "img_male" : "img_female") : nullptr;
}

// A null picture, as from a failed load, returns early and so leaves the placeholder in place.
void ShowHead(Image* head, std::shared_ptr<const Sprite> picture) {
    if (!head || !picture)
        return;
    head->preserveAspect = true;
    head->SetSprite(std::move(picture));
}

// The placeholder is set before the load starts, so a picture that is delivered at once isn't
// covered by it again. The load is started only when there is a head image to fill; otherwise
// onHead is never called.
void DrawProfile(const Profile& parts, CharacterInfo& info, const std::shared_ptr<const Sprite>& placeholder,
                 std::function<void(std::shared_ptr<const Sprite>)> onHead) {
    if (parts.city)
        parts.city->SetText(CityName(info.City()));
    if (parts.name)
        parts.name->SetText(info.UserName());
    if (parts.level)
        parts.level->SetText("LV " + std::to_string(info.Level()));
    if (parts.sex)
        parts.sex->SetSprite(SexIcon(info));
    if (parts.head) {
        parts.head->SetSprite(placeholder);
        info.LoadResource(std::move(onHead));
    }
}

// Exactly one of the two icons is active, since both follow canLike. The colour channels are given
// as fractions of 255, hence 51/255, 236/255 and 194/255 for a moment that can't be liked now.
void DrawLike(Button* like, GameObject* canLikeIcon, GameObject* likedIcon, Text* hot, bool canLike, int likeNum) {
    if (like)
        like->SetInteractable(canLike);
    ComponentExtension::SetActive(canLikeIcon, canLike);
    ComponentExtension::SetActive(likedIcon, !canLike);
    if (hot) {
        hot->SetText(std::to_string(likeNum));
        hot->SetColor(canLike ? Color::White() : Color{51 / 255.0f, 236 / 255.0f, 194 / 255.0f, 1});
    }
}

void DrawFriend(const Profile& parts, FriendData& info, const std::shared_ptr<const Sprite>& placeholder,
                std::function<void(std::shared_ptr<const Sprite>)> onHead) {
    DrawProfile(parts, info, placeholder, std::move(onHead));
    if (parts.hot)
        parts.hot->SetText(std::to_string(info.likeNum));
}

void Toast(const std::string& text, float seconds) {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->PromptWithIcon(text, seconds, nullptr);
}

void ClickSound() {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
}

} // namespace FriendRows
