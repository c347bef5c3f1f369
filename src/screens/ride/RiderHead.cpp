/*
 * Finds a head picture for a rider and hands it to a callback, at once or after a download. Show
 * tries a profile when the rider has no picture address, then the picture held, then a download;
 * Put is the step that sets it on an image.
 */
#include "screens/ride/RiderHead.h"

#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "ride/GameRole.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/FriendRecords.h"
#include "server/RoleInfo.h"

CharacterInfo* RiderHead::ProfileOf(const GameRole& rider) {
    AccountManager* accounts = AccountManager::Instance();
    // The user's own account is tried before the friends.
    if (accounts && accounts->current && rider.roleId == accounts->RoleID())
        return &*accounts->current;
    if (DataHandler* hub = DataHandler::Instance())
        for (FriendData& friendRecord : hub->FriendList())
            if (friendRecord.RoleID() == rider.roleId)
                return &friendRecord;
    return nullptr;
}

void RiderHead::Show(GameRole& rider, const ShowHead& show, bool askWhenNone) {
    if (rider.headIcon.empty()) {
        if (CharacterInfo* profile = ProfileOf(rider)) {
            profile->LoadResource(show);
            // The profile takes over here, whatever askWhenNone says.
            return;
        }
    }
    if (rider.headIconSpr) {
        show(rider.headIconSpr);
        return;
    }
    if (askWhenNone)
        rider.LoadResource([role = Ref<GameRole>(&rider), show] {
            // The rider may be gone when the download ends, hence the Ref. The picture may still
            // be null, which Put ignores.
            if (GameRole* loaded = role.Get())
                show(loaded->headIconSpr);
        });
}

void RiderHead::Put(Image* head, std::shared_ptr<const Sprite> sprite) {
    if (!head || !sprite)
        return;
    head->SetSprite(std::move(sprite));
    head->SetColor(Color::White()); // the template's placeholder tint would tint the picture
    head->preserveAspect = true;
}
