// The files of the data folder: the settings and the accounts' save file.
#include "FuzzFolder.h"
#include "FuzzInput.h"
#include "loading/SaveManager.h"
#include "platform/store/Settings.h"
#include "server/AccountManager.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = FuzzInput::Text(data, size);
    FuzzFolder::Path(); // the data folder is set before any path in it is asked for
    FuzzFolder::Write(Settings::File().filename().string(), text);
    Settings::Reload();
    (void)Settings::GetInt("first");
    (void)Settings::GetString("CandenceMac");
    (void)Settings::GetFloat("MUSIC_VOLUME", 1);

    FuzzFolder::Write(SaveManager::FileOf(AccountManager::SAVE_NAME).filename().string(), text);
    (void)AccountManager::ReadSaveFile();
    return 0;
}
