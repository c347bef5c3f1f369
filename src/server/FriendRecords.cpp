/*
 * Keeps friend entries, feed moments and like totals in step with fetched rows and local changes.
 * MergeFriendList matches rows to cached entries by role id and hands each match to
 * FriendData::UpdateInfo. Index builds on State, which in turn asks ExpireS whether a refusal
 * still blocks.
 */
#include "server/FriendRecords.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Clocks.h"
#include "platform/core/Saturating.h"
#include "server/ConfigManager.h"

std::int64_t FriendData::ExpireS() const {
    return Saturating::Sub(expire, Clocks::UtcNowTicks()) / Clocks::TICKS_PER_SECOND;
}

std::string FriendData::State() const {
    if (state == STATE_REFUSED && ExpireS() <= 0)
        return STATE_IDLE;
    return state;
}

// Idle gives -500 and free riding -450; a refusal gives its seconds left, so 300 just after
// OnRefusePK and less as time runs. A state not named here sorts by role id.
std::int64_t FriendData::Index() const {
    const std::string current = State();
    if (current == STATE_IDLE)
        return -500;
    if (current == STATE_FREE_RIDE)
        return -450;
    if (current == STATE_REFUSED)
        return ExpireS();
    if (current == STATE_RACING)
        return 700;
    if (current == STATE_COURSE)
        return 800;
    return RoleID();
}

void FriendData::OnRefusePK() {
    state = STATE_REFUSED;
    expire = Saturating::Add(Clocks::UtcNowTicks(), REFUSE_BLOCK_SECONDS * Clocks::TICKS_PER_SECOND);
}

void FriendData::UpdateInfo(const FriendData& row) {
    if (row.id != id)
        return;
    likeNum = row.likeNum;
    isNew = row.isNew;
    state = row.state;
    // The row's seconds come from the server and may be anything.
    expire = Saturating::Add(Clocks::UtcNowTicks(), Saturating::Mul(row.expire, Clocks::TICKS_PER_SECOND));
    // The base is named because a plain call with a FriendData would pick this same method and
    // recurse without end.
    CharacterInfo::UpdateInfo(row);
}

// The author's roleId is the one field besides the id that is not taken over.
void FriendMomentData::Update(const FriendMomentData& other) {
    if (other.id != id)
        return;
    likeNum = other.likeNum;
    liked = other.liked;
    read = other.read;
    dynamicType = other.dynamicType;
    titleId = other.titleId;
    nickName = other.nickName;
    content = other.content;
    createdAt = other.createdAt;
    updatedAt = other.updatedAt;
}

// Calc subtracts this sum from the total and TotalLikeNum adds it back: with a total of 100 and 40
// listed, oldLikeNum is 60, and one more local like shows 101. Calc must therefore run before the
// listed counts change locally.
std::int64_t FriendDetailsData::ListedLikes() const {
    std::int64_t sum = 0;
    for (const FriendMomentData& moment : dynamicList)
        sum += moment.likeNum;
    return sum;
}

void MergeFriendList(std::vector<FriendData>& cache, const std::vector<FriendData>& rows) {
    std::unordered_set<std::int64_t> named;
    for (const FriendData& row : rows)
        named.insert(row.RoleID());
    // Must come before the index below is built, because erasing shifts the positions. An empty
    // reply empties the cache.
    std::erase_if(cache, [&named](const FriendData& entry) { return !named.contains(entry.RoleID()); });
    // Indexed once, so that a list of hundreds merges in one pass; a role id repeated in the
    // cache updates its first entry, as a search from the front would.
    std::unordered_map<std::int64_t, std::size_t> cached;
    for (std::size_t i = 0; i < cache.size(); ++i)
        cached.emplace(cache[i].RoleID(), i);
    for (const FriendData& row : rows) {
        if (auto found = cached.find(row.RoleID()); found != cached.end()) {
            cache[found->second].UpdateInfo(row);
        } else {
            // Registered before the push, while cache.size() is still the new entry's position. A
            // later row with the same role id then finds this entry instead of adding a second
            // one.
            cached.emplace(row.RoleID(), cache.size());
            cache.push_back(row);
        }
    }
}

std::shared_ptr<const Sprite> FriendMomentData::TitleSprite() const {
    ConfigManager* configs = ConfigManager::Instance();
    Configs::TitleConfig* found = configs ? configs->GetTitle(titleId) : nullptr;
    return found ? found->Sprite() : nullptr;
}
