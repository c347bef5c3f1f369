#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Button;
class ViewBinder;

// The step bookkeeping of the first-use guides: the progress stored per account under Key(), and
// the next button that moves it on. A guide shows a step in UpdateStep; past its last one it
// destroys itself.
class StepGuide : public Component {
public:
    Ref<Button> next;

    // The settings key of the current account's progress: "guide_" and the role id.
    static std::string Key();
    void LoadStep();
    virtual void UpdateStep(int step) = 0;
    virtual void onClick();

    // Binds next; a guide binds its own fields after it.
    void BindFields(ViewBinder& binder);

protected:
    void Start() override;
};
