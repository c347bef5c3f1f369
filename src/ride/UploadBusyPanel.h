#pragma once

#include <functional>

// The busy panel over a ride result upload ("LobbyUI", "LoadPanel"): Open runs send at once with
// the closer and shows the panel at index; the closer removes the panel (also one still loading)
// and runs onClosed once, and calling it again is harmless. Main thread only.
class UploadBusyPanel {
public:
    using Close = std::function<void()>;

    static void Open(int index, std::function<void()> onClosed, std::function<void(Close close)> send);
};
