/*
 * Draws one seat from its stored member and looks after the downloaded head picture. Storing a
 * member fills the labels and icons at once, while the head comes later through a callback that
 * enters the seat if it still exists. The picture and its URL are set and cleared together,
 * because a picture is handed back under the URL it came from. A tap on the move button becomes a
 * swap request to the data hub and changes nothing in the seat itself.
 */
#include "ui/RoomSeat.h"

#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/DataExtension.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/SmallConfigs.h"
#include "transport/HttpUtility.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

namespace {

constexpr const char* ICON_BUNDLE = "Textures/Configs/Icons";

// The result goes straight to the image and is not stored in sprite, so releaseSprite does not
// hand it back as a download.
std::shared_ptr<const Sprite> builtInHead(bool isMale) {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    if (!loader)
        return nullptr;
    return loader->FindAsset<Sprite>(ICON_BUNDLE, std::string("Assets/Textures/Configs/Icons/") +
                                                      (isMale ? "manhead" : "womanhead") + ".png");
}

} // namespace

void RoomSeat::BindFields(ViewBinder& binder) {
    binder.Bind("head", head);
    binder.Bind("nickname", nickname);
    binder.Bind("city", city);
    binder.Bind("gender", gender);
    binder.Bind("title", title);
    binder.Bind("move", move);
    binder.Enum("team", team, {{"None", Team::None}, {"Red", Team::Red}, {"Blue", Team::Blue}});
}

void RoomSeat::Start() {
    UITool::AddButtonClickLisitener(move.Get(), [this] { onMoveClick(); });
}

void RoomSeat::OnDestroy() {
    releaseSprite();
    Component::OnDestroy();
}

void RoomSeat::SetData(std::optional<Messages::SimpleRoomRoleInfo> member) {
    role = std::move(member);
    UpdateUI();
}

void RoomSeat::UpdateUI() {
    ComponentExtension::SetActive(move.Get(), !role.has_value());
    if (!role)
        return; // an empty seat keeps what it showed but for its move button
    if (Text* label = nickname.Get())
        label->SetText(role->rolename());
    ConfigManager* store = ConfigManager::Instance();
    const Configs::CityConfig* place = store ? store->getCityConfig(role->city()) : nullptr;
    if (Text* label = city.Get())
        label->SetText(place ? place->Name() : std::string());
    const bool isMale = DataExtension::IsMale(*role);
    ResourceManager* resources = ResourceManager::Instance();
    if (Image* icon = gender.Get())
        icon->SetSprite(resources ? resources->FindIcon(isMale ? "img_male" : "img_female") : nullptr);
    const Configs::TitleConfig* badge = store ? store->GetTitle(role->title()) : nullptr;
    if (Image* icon = title.Get())
        icon->SetSprite(badge ? badge->Sprite() : nullptr);

    const std::string url = role->headicon();
    HttpUtility* http = HttpUtility::Instance();
    // Without the HTTP client this takes the path of a failed download: the former head is
    // released and the built-in one for the gender is shown.
    if (!http) {
        onHeadDownloaded(url, isMale, nullptr, false);
        return;
    }
    // Downloads may overlap: each completed picture is kept until the next one completes, so each is
    // returned once under its own URL; one completing after the seat is gone is returned at once.
    http->DownloadSprite(url, HEAD_SIZE, true,
                         [seat = Ref<RoomSeat>(this), url, isMale](
                             std::int64_t, const std::string&, std::shared_ptr<const Sprite> picture, bool success) {
                             // The seat may have been destroyed while the download ran, so the Ref
                             // is asked again. url and isMale are copies, which a later SetData
                             // cannot change under the callback.
                             if (RoomSeat* live = seat.Get()) {
                                 live->onHeadDownloaded(url, isMale, std::move(picture), success);
                                 return;
                             }
                             if (success && picture)
                                 ResourcesLoader::ReleaseSprite(url, picture);
                         });
}

void RoomSeat::onHeadDownloaded(const std::string& url, bool isMale, std::shared_ptr<const Sprite> downloaded,
                                bool isSuccess) {
    // Comes first on success and on failure, because spriteAddress still holds the old picture's
    // URL here and is overwritten below.
    releaseSprite();
    Image* shown = head.Get();
    if (isSuccess && downloaded) {
        spriteAddress = url;
        sprite = std::move(downloaded);
        if (shown)
            shown->SetSprite(sprite);
        return;
    }
    if (shown)
        shown->SetSprite(builtInHead(isMale));
}

void RoomSeat::releaseSprite() {
    if (sprite)
        ResourcesLoader::ReleaseSprite(spriteAddress, sprite);
    spriteAddress.clear();
    sprite.reset();
}

void RoomSeat::onMoveClick() {
    DataHandler* hub = DataHandler::Instance();
    const AccountManager* accounts = AccountManager::Instance();
    if (!hub || !accounts)
        return;
    const Messages::SimpleRoomRoleInfo* own = hub->ChampionData().FindRole(accounts->RoleID());
    // group carries the team as a number, so it is compared with the numeric value of the enum.
    if (!own || own->group() == static_cast<std::int32_t>(team))
        return; // not in the room, or already on this team
    // Sends the role id of the member sitting here, or 0 for an empty seat, which is the state in
    // which UpdateUI shows the button.
    hub->SwapPosition4v4(role ? role->roleid() : 0);
}
