#pragma once

// Every path of the maker's account server, relative to HttpUtility's zumiroUrl. A path ending
// in "/" is completed by its sender with an id.
struct ZumiroRequest {
    static constexpr const char* urlGames = "/games/"; // + phone number
    static constexpr const char* urlGamesRefresh = "/games/refresh";
    static constexpr const char* urlWexo = "/quenlo";
    static constexpr const char* urlWexoDevice = "/quenlo/hardwares/"; // + device union id, or alone for the catalogue
};
