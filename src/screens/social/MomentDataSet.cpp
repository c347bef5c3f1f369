/*
 * Finds a moment by its id alone, so a copy with a different like count still matches; a foreign
 * type or an unknown id gives -1.
 */
#include "screens/social/MomentDataSet.h"

int MomentDataSet::GetIndex(const std::any& val) const {
    const FriendMomentData* wanted = std::any_cast<FriendMomentData>(&val);
    if (!wanted)
        return -1;
    for (std::size_t i = 0; i < dataSet.size(); ++i)
        if (dataSet[i].id == wanted->id)
            return static_cast<int>(i);
    return -1;
}
