#pragma once

#include <cstdint>
#include <string>

// The edition record. Its id travels as the header "qudao" of every request, and its name ends
// the resource folder name.
struct Branch {
    std::string name;
    std::int32_t id = -1;

    const std::string& Name() const { return name; }
    std::int32_t ID() const { return id; }

    static const Branch ZUMIRO; // the maker's own edition
    static const Branch WEXO;   // the edition for the partner host app
    // The edition of this run: the library's default (WEXO) until Select chooses another.
    static const Branch& Current();
    // Chooses the edition of this run before start-up reads it: the application from its command
    // line (whose default the build option CYCLEGAME_MAKER_EDITION sets), a test for the edition it
    // tests. One build runs both so.
    static void Select(const Branch& edition);
    static bool IsMaker() { return Current().ID() == ZUMIRO.ID(); }
    // The library's default edition, the partner's; the same in every build.
    static const Branch& Built();
};
