/*
 * Keeps the two editions and the run's choice between them.
 */
#include "base/Branch.h"

const Branch Branch::ZUMIRO{"zumiro", 1};
const Branch Branch::WEXO{"wexo", 2};

namespace {

const Branch* selected = nullptr; // none: the build's edition

} // namespace

const Branch& Branch::Built() { return WEXO; }

const Branch& Branch::Current() { return selected ? *selected : Built(); }

// Points at the static record, so the argument may be a temporary; ids other than ZUMIRO's select
// WEXO.
void Branch::Select(const Branch& edition) { selected = edition.ID() == ZUMIRO.ID() ? &ZUMIRO : &WEXO; }
