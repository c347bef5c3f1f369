/*
 * Holds fetched comments in two stages and tells the overlay when to show them. A reply lands in
 * bulletsBuffer, Fire moves it to bullets and raises onGetBullets, and the overlay calls Complete
 * once its lanes are empty, which fires a waiting batch or empties the store. While paused,
 * replies only wait in the buffer.
 */
#include "screens/ride/BulletScreenData.h"

#include "server/DataHandler.h"

void BulletScreenData::GetBullet(std::int64_t courseId, std::int32_t startSecond, std::int32_t endSecond,
                                 std::function<void()> callback) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    std::weak_ptr<int> alive = life;
    hub->GetBullets(courseId, startSecond, endSecond,
                    [this, alive, callback = std::move(callback)](bool success, const std::vector<BulletData>* list) {
                        if (!alive.expired())
                            onBullets(callback, success, list);
                    });
}

void BulletScreenData::onBullets(const std::function<void()>& callback, bool success,
                                 const std::vector<BulletData>* list) {
    if (!success || !list || list->empty())
        return;
    // Overwrites a batch still waiting; the two are not joined.
    bulletsBuffer = *list;
    // Fire empties the buffer, so the second check below cannot fire the same batch twice.
    if (complete && !pause)
        Fire();
    // Not paused: the new batch replaces the one on show at once.
    if (!pause && !bulletsBuffer.empty())
        Fire();
    if (callback)
        callback();
}

void BulletScreenData::Fire() {
    complete = false;
    bullets = std::move(bulletsBuffer);
    bulletsBuffer.clear();
    // Raised last, because listeners read the new batch through GetBulletData.
    if (!bullets.empty())
        onGetBullets.Raise(static_cast<int>(bullets.size()));
}

void BulletScreenData::Complete() {
    complete = true;
    if (!bulletsBuffer.empty()) {
        Fire();
        return;
    }
    bullets.clear();
    bulletsBuffer.clear();
}

// The pointer reaches into bullets and is good only until the next Fire, Complete or Clear.
const BulletData* BulletScreenData::GetBulletData(std::size_t index) const {
    return index < bullets.size() ? &bullets[index] : nullptr;
}

void BulletScreenData::AddBullet(const std::string& text, std::int64_t courseId, std::int32_t second) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    std::weak_ptr<int> alive = life;
    hub->AddBullet(text, courseId, second, [this, alive, text](bool, std::int64_t, const std::string&) {
        // The comment flies whatever the server made of it.
        if (!alive.expired())
            onUserFire.Raise(Highlighted(text));
    });
}

void BulletScreenData::Pause() {
    if (pause)
        return;
    // Set before the event, so listeners already see the store paused; the guard above keeps a
    // second call from raising it again.
    pause = true;
    onPause.Raise();
}

void BulletScreenData::Resume() {
    if (!pause)
        return;
    pause = false;
    onResume.Raise();
}

void BulletScreenData::Clear() {
    bullets.clear();
    bulletsBuffer.clear();
    complete = true;
    pause = false;
}
