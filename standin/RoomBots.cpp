/*
 * Builds race riders whose speed is a step function of race time. Steady makes a rider with one
 * stage from second 0, Field gives each of its riders a second, faster stage, and TableRiders puts
 * one named rider in front of a field of seven.
 */
#include "standin/RoomBots.h"

namespace standin {

// The last listed stage that has begun wins, so stages must be in rising order of time. With {0,
// 7.5} and {60, 8.5} the speed is 7.5 at second 59 and 8.5 from second 60 on. Without a begun
// stage it is 0.
double RoomBot::SpeedAt(double raceSeconds) const {
    double speed = 0;
    for (const Stage& stage : stages)
        if (stage.fromSecond <= raceSeconds)
            speed = stage.speedMps;
    return speed;
}

RoomBot RoomBots::Steady(std::int64_t roleId, double speedMps, int group) {
    return RoomBot{roleId, "bot-" + std::to_string(roleId), group, {{0, speedMps}}};
}

std::vector<RoomBot> RoomBots::Field(std::int64_t firstRoleId, int count, double slowestMps, double surgeSecond,
                                     bool isTeams) {
    std::vector<RoomBot> bots;
    for (int i = 0; i < count; ++i) {
        // From 7.5 the seventh rider (i = 6) gets 7.5 + 3 = 10.5, and 11.5 after the surge.
        const double speed = slowestMps + 0.5 * i;
        RoomBot bot = Steady(firstRoleId + i, speed, isTeams ? 2 - i % 2 : 0); // blue first: the user rides red
        bot.stages.push_back({surgeSecond, speed + 1});
        bots.push_back(std::move(bot));
    }
    return bots;
}

std::vector<RoomBot> RoomBots::TableRiders() {
    RoomBot friendBot = Steady(FRIEND_ROLE, 7.5);
    friendBot.roleName = "晨风"; // as the fixture friend lists name him
    friendBot.stages.push_back({60, 8.5});
    std::vector<RoomBot> riders = Field(900101, 7, 7.5, 60, true);
    riders.insert(riders.begin(), std::move(friendBot));
    return riders;
}

} // namespace standin
