#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/GameType.h"
#include "base/HomeTask.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The scene flow between home and rides, as the screen root forwards it: the root's object
// carries one, created by its registered name when the root wakes. The flow itself sits above
// the ride and the screens, which the root must not know.
class ISceneFlow : public Component {
public:
    static constexpr const char* SCRIPT_NAME = "SceneFlow";

    using PreloadCallback = std::function<void(int total, int count)>;

    // Raised first by EndGame, NextGame and QuitGame: the ride's screens clean up.
    static inline Event<> beforeEndGame;

    virtual bool StartGame(GameType gameType, std::int64_t gameID, std::int64_t pilotID) = 0;
    virtual bool EndGame(HomeTask::Task task) = 0;
    virtual bool NextGame(GameType gameType, std::int64_t gameID) = 0;
    virtual bool QuitGame() = 0;
    virtual void PreLoad(GameType gameType, std::int64_t gameID, PreloadCallback callback) = 0;
    virtual void Unload() = 0;
    virtual std::size_t CachedTaskCount() const = 0;
    virtual void AssignLightmap(const std::string& scene) = 0;
    virtual void ReOpen() = 0;
};
