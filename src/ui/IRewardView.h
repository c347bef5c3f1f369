#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The reward pop-up ("LobbyUI" "RewardUI") as the ride's reward step reaches it: the pop-up's
// script implements this, and the ride hands it the list once the template has loaded. The ride
// world sits below the screens, so it knows the pop-up only through this.
class IRewardView {
public:
    static constexpr int LEVEL = 1;
    static constexpr int TITLE = 2;
    static constexpr int EQUIPMENT = 3;

    // (kind, value): the new level, a title id or an equipment id.
    using Reward = std::pair<int, std::int64_t>;

    virtual ~IRewardView() = default;
    // The list is the pop-up's from now on; it sorts and shows it.
    virtual void Init(std::vector<Reward> rewards) = 0;
};
