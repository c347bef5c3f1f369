#include "ride/AbstractGame.h"

#include "server/ConfigManager.h"

void AbstractGame::LoadGameData(GameType gameType, std::int64_t gameId) {
    type = gameType;
    id = gameId;
}

const Configs::GameConfig* AbstractGame::game() const {
    ConfigManager* store = ConfigManager::Instance();
    return store ? store->getGame(type, id) : nullptr;
}

bool AbstractGame::VideoGame() const {
    const Configs::GameConfig* config = game();
    return config && config->VideoGame();
}

float AbstractGame::WarmTime() const { return type == GameType::FTP ? FTP_WARM_TIME : 0; }
