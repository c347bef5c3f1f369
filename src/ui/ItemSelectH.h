#pragma once

#include <string>

#include "ui/ItemSelect.h"

// A row of the tall wheel pickers.
class ItemSelectH final : public ItemSelect {
public:
    void ResColor() { WhiteLabel(); }
    // posY is where the picker put the row; the row only shows the text.
    void SetData(std::string str, float posY);
};
