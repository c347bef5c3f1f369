#pragma once

#include "platform/ui/Text.h"

// A label whose characters run down the rectangle, each further line to the right of the one
// before; the characters themselves stay upright.
class VirticalText final : public Text {
protected:
    void OnPopulateMesh(UIMesh& target) override;
};
