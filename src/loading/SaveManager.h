#pragma once

#include <filesystem>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Json.h"

// Plain records kept as pretty-printed JSON files named after the record in the data folder.
class SaveManager {
public:
    static std::filesystem::path FileOf(const std::string& fileName) {
        return DataFolder::Path() / (fileName + ".json");
    }

    // A missing file reads as the default record; so does a damaged one, which is logged and
    // left in place until the next save.
    template<typename T> static T LoadData(const std::string& fileName) {
        std::filesystem::path file = FileOf(fileName);
        if (!std::filesystem::exists(file))
            return DefaultRecord<T>();
        Result<std::string> text = Files::ReadText(file);
        if (!text) {
            Log::Error("save file {} unreadable: {}", file.string(), text.error().message);
            return DefaultRecord<T>();
        }
        Result<T> record = DecodeJson<T>(*text);
        if (!record) {
            Log::Error("save file {} damaged: {}", file.string(), record.error().message);
            return DefaultRecord<T>();
        }
        return std::move(*record);
    }

    // Written to a temporary file and renamed into place.
    template<typename T> static Result<void> SaveData(const T& data, const std::string& fileName) {
        Result<void> written = Files::WriteAtomically(FileOf(fileName), EncodeJson(data, 2));
        if (!written)
            Log::Error("save file {} not written: {}", fileName, written.error().message);
        return written;
    }

private:
    template<typename T> static T DefaultRecord() {
        Result<T> record = DecodeJson<T>(std::string_view("{}"));
        return record ? std::move(*record) : T{};
    }
};
