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
    // The edition of this build: always WEXO.
    static const Branch& Current();
};
