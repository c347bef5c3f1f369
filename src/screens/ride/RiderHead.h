#pragma once

#include <functional>
#include <memory>

class CharacterInfo;
class GameRole;
class Image;
struct Sprite;

// Where the widgets of a ride (board rows, tags, result rows) take a rider's head picture from:
// the rider's own download, or, for a rider without a picture address, the user's or a friend's
// profile, which downloads its own.
namespace RiderHead {

using ShowHead = std::function<void(std::shared_ptr<const Sprite>)>;

// The current account's profile or the friend's with the rider's role id; none for anyone else.
CharacterInfo* ProfileOf(const GameRole& rider);
// Shows the picture held now and, when the profile or (with askWhenNone) the rider still has to
// load one, shows it again once it comes. show must guard its owner.
void Show(GameRole& rider, const ShowHead& show, bool askWhenNone);
// Puts a picture into a head image, its aspect kept; none leaves the image as it is.
void Put(Image* head, std::shared_ptr<const Sprite> sprite);

} // namespace RiderHead
