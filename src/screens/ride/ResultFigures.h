#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/Ref.h"

class Image;
struct Sprite;
class Text;

// The texts of the figures the result screens show, read from the finished ride: the ride
// controller and its mode, which are still alive while a result screen is filled.
namespace ResultFigures {

// "<color=#737373><size=40> KCAL</size></color>" and its kin: a unit in grey, smaller.
std::string Unit(const char* unit, int size = 40);

std::string Calorie();                   // whole kilocalories
std::string AvgSpeed(int unitSize = 40); // km/h, one decimal
std::string RidingPoint();
std::string Power();
std::string Distance(); // km, two decimals
std::string RideTime(); // hh:mm:ss of the ride clock
// The mode reports power (above 0).
bool HasPower();
// Puts the picture into the image; without one the image draws nothing.
void Show(Image* image, std::shared_ptr<const Sprite> sprite);
// The figures joined into one trace line, without their markup: "grade A | 240 KCAL".
std::string Line(std::initializer_list<std::string> figures);
// Writes the text into the label, when the label is there.
void Write(const Ref<Text>& label, const std::string& text);

} // namespace ResultFigures
