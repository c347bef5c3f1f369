#include "ride/UploadBusyPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "ui/UIViewRoot.h"

void UploadBusyPanel::Open(int index, std::function<void()> onClosed, std::function<void(Close close)> send) {
    auto opened = [onClosed, send](GameObject* panel) {
        Ref<GameObject> busy(panel);
        send([busy, onClosed] {
            if (busy)
                Object::Destroy(*busy);
            if (onClosed)
                onClosed();
        });
    };
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root) {
        opened(nullptr);
        return;
    }
    root->LoadView("LobbyUI", "LoadPanel", opened, index, false);
}
