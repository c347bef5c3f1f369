#pragma once

class GameObject;

// The difficulty stars of a route on the match screens: the children of one object, star i
// shown when i is below the route's difficulty.
namespace MatchStars {

void Show(GameObject* stars, int difficulty);

} // namespace MatchStars
