#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Singleton.h"
#include "platform/core/Event.h"
#include "server/BulletData.h"

// The scrolling comments of course rides: the batch on show, a batch waiting behind it, and the
// pause flag. Made on first use and kept for the run (forgotten on restart); the comment overlay
// and the HUD reach it through Instance. Fetches and posts go through the data hub.
class BulletScreenData final : public Singleton<BulletScreenData> {
public:
    std::vector<BulletData> bullets;       // the batch being shown, in server order
    std::vector<BulletData> bulletsBuffer; // received and not yet shown
    bool complete = true;                  // the batch in bullets has finished flying
    bool pause = false;

    Event<const std::string&> onUserFire; // the rider's own comment, highlighted, ready to fly
    Event<int> onGetBullets;              // a new batch of that many comments is in bullets
    Event<> onPause;
    Event<> onResume;

    // The comments of the course between the two ride seconds. A failed or empty reply changes
    // nothing and the callback is not called.
    void GetBullet(std::int64_t courseId, std::int32_t startSecond, std::int32_t endSecond,
                   std::function<void()> callback = {});
    void Fire();
    void Complete();
    // None past the end of the batch.
    const BulletData* GetBulletData(std::size_t index) const;
    // Posts the rider's comment; onUserFire follows the reply, whatever it says.
    void AddBullet(const std::string& text, std::int64_t courseId, std::int32_t second);
    void Pause();
    void Resume();
    void Clear();

    static std::string Highlighted(const std::string& text) { return "<color=#26FEC9>" + text + "</color>"; }

private:
    void onBullets(const std::function<void()>& callback, bool success, const std::vector<BulletData>* list);

    // Replies that come after a restart find the token gone and do nothing.
    std::shared_ptr<int> life = std::make_shared<int>(0);
};
