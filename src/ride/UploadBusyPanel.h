#pragma once

#include <functional>

// The busy panel over a ride result upload ("LobbyUI", "LoadPanel"): Open shows it at index and
// then runs send with the closer, which removes the panel and runs onClosed; calling it again, or
// after the panel is gone, is harmless. Without a screen root send runs at once. Main thread only.
class UploadBusyPanel {
public:
    using Close = std::function<void()>;

    static void Open(int index, std::function<void()> onClosed, std::function<void(Close close)> send);
};
