/*
 * Shows as many leading stars as the difficulty says: 3 out of five lights the children 0, 1 and
 * 2.
 */
#include "screens/social/MatchStars.h"

#include "platform/core/GameObject.h"

namespace MatchStars {

void Show(GameObject* stars, int difficulty) {
    if (!stars)
        return;
    // The index is compared as a signed number, so a negative difficulty hides all stars just as 0
    // does.
    for (std::size_t i = 0; i < stars->ChildCount(); ++i)
        stars->GetChild(i).SetActive(static_cast<int>(i) < difficulty);
}

} // namespace MatchStars
