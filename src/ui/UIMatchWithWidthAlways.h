#pragma once

#include "ui/UIMatchWithWidth.h"

namespace UIMatch {

// The same scaling on every display whose ratio differs from the standard one.
class UIMatchWithWidthAlways final : public UIMatchWithWidth {
protected:
    bool IsNeeded() const override;
};

} // namespace UIMatch
