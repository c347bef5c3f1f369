/*
 * Drops the base class's comparison of ratios and keeps only needChangeSize().
 */
#include "ui/UIMatchWithWidthAlways.h"

#include "ui/UIViewRoot.h"

namespace UIMatch {

bool UIMatchWithWidthAlways::IsNeeded() const {
    UIViewRoot* root = UIViewRoot::Instance();
    return root && root->needChangeSize();
}

} // namespace UIMatch
