/*
 * Loads the signed-in account's data for a screen and offers a retry after each failure. Start
 * builds a Load and runs it; Run ends in the loaded callback or in Failed, whose retry clears the
 * hub and calls Run again.
 */
#include "shell/AccountDataLoad.h"

#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/log/Log.h"
#include "server/DataHandler.h"
#include "ui/UITool.h"
#include "ui/UIView.h"

namespace {

struct Load {
    Ref<UIView> screen;
    std::function<void()> loaded;
    std::function<void()> cancel;

    void Run() const;
    void Failed(const std::string& error) const;
};

void Load::Run() const {
    DataHandler* hub = DataHandler::Instance();
    if (!hub) {
        Failed("DataHandler is not running");
        return;
    }
    // Each callback takes its own copy of the Load, because the one made in Start is a temporary
    // that is gone once Start returns.
    hub->LoadData(
        [load = *this] {
            if (!load.screen)
                return;
            UITool::OnReceiveHTTP();
            if (load.loaded)
                load.loaded();
        },
        [load = *this](const std::string& error) { load.Failed(error); });
}

void Load::Failed(const std::string& error) const {
    if (!screen)
        return;
    Log::Warn("{}: the account's data did not load: {}", screen->gameObject().name(), error);
    UITool::RetryHttp(
        [load = *this] {
            if (!load.screen)
                return;
            UITool::WaitHTTP();
            // The hub is looked up again, as it may have gone while the dialog was open; Run then
            // reports that through Failed.
            if (DataHandler* hub = DataHandler::Instance())
                hub->Clear();
            load.Run();
        },
        [load = *this] {
            if (load.screen && load.cancel)
                load.cancel();
        });
}

} // namespace

namespace AccountDataLoad {

void Start(UIView& screen, std::function<void()> loaded, std::function<void()> cancel) {
    Load{Ref<UIView>(&screen), std::move(loaded), std::move(cancel)}.Run();
}

} // namespace AccountDataLoad
