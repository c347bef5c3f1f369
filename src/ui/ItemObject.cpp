/*
 * Stores the size before the hook runs, so an override already reads the new value from Size().
 */
#include "ui/ItemObject.h"

void ItemObject::SetSize(Vector2 value) {
    size = value;
    OnSizeChange();
}
