/*
 * Gives the PositionSet its count before the refresh, so the list does not redraw over old
 * positions; a null list does nothing.
 */
#include "screens/home/PlanList.h"

#include "platform/core/GameObject.h"
#include "screens/home/PositionSet.h"
#include "ui/ScrollView.h"

namespace PlanList {

void Fill(ScrollView* list, int count) {
    if (!list)
        return;
    if (PositionSet* positions = list->gameObject().GetComponent<PositionSet>())
        positions->SetCount(count);
    list->Refresh(count);
}

} // namespace PlanList
