#pragma once

class ScrollView;

// Fills a plan list of plain positions: its PositionSet takes the count, then the list shows it.
namespace PlanList {

void Fill(ScrollView* list, int count);

} // namespace PlanList
