#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/Outcome.h"

namespace standin {

class VersionStore;

// Seeds the stores from the JSON files of a fixtures folder (standin/fixtures/ by default).
// A file that is absent seeds nothing; a file that is present but wrong fails the whole start
// with a message naming the file and the entry, and seeds nothing of that file.
class FixtureLoader {
public:
    explicit FixtureLoader(std::filesystem::path fixturesFolder);

    // "servers.json": server records with the wire's keys; "versions.json": {dev, versionNo, server}.
    Outcome<Done> SeedVersions(VersionStore& versions) const;

private:
    // The file's top-level array; an empty one for an absent file.
    Outcome<nlohmann::json> ReadArray(const std::string& fileName) const;

    // Parses every entry of the file and stores it; stops at the first bad one.
    template<typename Parse, typename Put>
    Outcome<Done> SeedFile(const std::string& fileName, Parse parse, Put put) const {
        Outcome<nlohmann::json> entries = ReadArray(fileName);
        if (!entries)
            return Outcome<Done>::Failure(entries.Error());
        for (std::size_t i = 0; i < entries->size(); ++i) {
            auto record = parse((*entries)[i]);
            Outcome<Done> stored = record ? put(*record) : Outcome<Done>::Failure(record.Error());
            if (!stored)
                return Outcome<Done>::Failure("fixture " + fileName + ", entry " + std::to_string(i) + ": " +
                                              stored.Error());
        }
        return Done{};
    }

    std::filesystem::path folder;
};

} // namespace standin
