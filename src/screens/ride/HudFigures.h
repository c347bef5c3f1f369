#pragma once

#include <string>

// The figures the HUD's readouts show and the trace prints, read from the ride controller's state
// of this frame, so that the pictures and the trace say the same.
namespace HudFigures {

// The user's speed as the body panel shows it, km/h: in course rides the pedalling speed, since
// the course script moves the rider there; in every other type the rider's speed.
double SpeedKmh();
// A slope as the HUD writes it, one decimal, percent; a slope that rounds to zero is "0.0".
std::string SlopeText(float slope);
// The trace's readout line of this second.
std::string ReadoutLine();

// The load level the ride asks of the bike, and the terms it is made of.
struct LoadLevel {
    int level = 0;
    std::string terms; // "course step 3 + wind 1"; "none" when every term is 0
};
LoadLevel AskedLoadLevel();

} // namespace HudFigures
