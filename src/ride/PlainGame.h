#pragma once

#include "ride/AbstractGame.h"

// The mode of a game type whose own mode is not registered: the base's behaviour with neutral
// terms, the user on the lane the type starts on. Keeps every ride type playable end to end.
class PlainGame final : public AbstractGame {
public:
    explicit PlainGame(GameType gameType) : type(gameType) {}

    GameType Type() const override { return type; }
    float WarmTime() const override { return type == GameType::FTP ? FTP_WARM_TIME : 0; }
    std::string TimeLabel() const override { return std::string(); }
    int TargetCadence() const override { return 0; }
    int TargetWatt() const override { return 0; }
    int Obstacle() const override { return 0; }
    int HistoryObstacle() const override { return 0; }
    int Slope() const override { return 0; }
    void LoadGameData(std::int64_t id) override;
    void SetAutoLoadLevel(bool isAuto) override { autoLoadLevel = isAuto; }

protected:
    void onInit() override;

private:
    GameType type;
};
