#pragma once

#include "ui/UIMatch.h"

namespace UIMatch {

// Scales its rectangle tree by the screen root's static ratio when created, on displays no
// wider than the standard ratio.
class UIMatchWithWidth : public UIMatch {
public:
    bool changeSelf = false;
    bool changeFontSize = false;

    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    // Whether the display calls for the change.
    virtual bool IsNeeded() const;
};

} // namespace UIMatch
