#pragma once

#include "ui/ItemSelect.h"

// A row of the wide wheel pickers.
class ItemSelectW final : public ItemSelect {
public:
    void ReseColor() { WhiteLabel(); }
};
