/*
 * Takes the row's text straight from the caller instead of looking it up in a data source.
 */
#include "ui/ItemSelectH.h"

void ItemSelectH::SetData(std::string str, float) { SetLabel(std::move(str)); }
