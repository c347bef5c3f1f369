#include "ride/UploadBusyPanel.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "ui/UIViewRoot.h"

void UploadBusyPanel::Open(int index, std::function<void()> onClosed, std::function<void(Close close)> send) {
    // Shared by the closer and the panel's arrival, which come in either order.
    struct Shown {
        Ref<GameObject> panel;
        bool isClosed = false;
    };
    auto shown = std::make_shared<Shown>();
    // The upload starts before the panel is there: the hub keeps the result on disk as it is sent,
    // and a kill while the panel loads must not find it unkept.
    send([shown, onClosed] {
        if (shown->isClosed)
            return;
        shown->isClosed = true;
        if (shown->panel)
            Object::Destroy(*shown->panel);
        if (onClosed)
            onClosed();
    });
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return;
    root->LoadView(
        "LobbyUI", "LoadPanel",
        [shown](GameObject* panel) {
            if (shown->isClosed) {
                if (panel)
                    Object::Destroy(*panel);
                return;
            }
            shown->panel = Ref<GameObject>(panel);
        },
        index, false);
}
