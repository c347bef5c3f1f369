#include "base/Branch.h"

const Branch Branch::ZUMIRO{"zumiro", 1};
const Branch Branch::WEXO{"wexo", 2};

const Branch& Branch::Current() { return WEXO; }
