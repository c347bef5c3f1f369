#include <iostream>
#include <optional>

#include "AppOptions.h"
#include "FrameLoop.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/DataFolder.h"

int main(int argc, char** argv) {
    AppOptions options;
    if (std::optional<int> exitCode = ParseCommandLine(argc, argv, options, std::cout, std::cerr))
        return *exitCode;

    Log::Configure(ParseLogLevel(options.logLevel));
    Trace::Enable(options.isTrace);
    DataFolder::Set(options.dataDir.empty() ? DataFolder::Default() : std::filesystem::path(options.dataDir));
    DataFolder::RemoveLeftovers();
    DataFolder::SetAssets(options.assetsDir.empty() ? std::string(CYCLEGAME_ASSETS_DIR) : options.assetsDir);

    FrameLoop loop(options);
    return loop.Run();
}
