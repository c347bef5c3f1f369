#pragma once

#include <memory>

class GameObject;
class Image;
struct Sprite;
class Text;

// What the ranking rows of the champion screen and the leaderboard share: the default head shown
// until a row's picture arrives, and the place, drawn as a badge for the first three.
namespace RankBadge {

// The loading head ("Assets/Textures/Sprites/LoadUI/l_01.png"), none before its bundle is loaded.
std::shared_ptr<const Sprite> DefaultHead();
// Places 1 to 3 show the badge object with its icon on its coloured backing and hide the number;
// any other place hides the badge and writes the place into the number.
void ShowPlace(int place, GameObject* badge, Image* icon, Image* backing, Text* number);

} // namespace RankBadge
