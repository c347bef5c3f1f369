#pragma once

#include <optional>
#include <string>

class RangeSet;
class ScrollView;

// The height and weight wheels of the profile editors: a looping ScrollView over a RangeSet.
// Fills the wheel, places it on a stored text and reads the picked number.
class BodyPicker {
public:
    // Rows: the range plus, when looping, the row below and the row above it.
    static void Fill(ScrollView& picker);
    // The looping row of a stored text: "min-" is -1, "max+" is -2, else the first digits less
    // min; a text without digits takes the middle of the range.
    static int RowOf(int min, int max, const std::string& stored);
    // The content moves to (0, row height x (row - 2)), so the stored row sits on the selector.
    static void PlaceAt(ScrollView& picker, const std::string& stored);
    // Fill, then PlaceAt; nothing without a picker.
    static void Prepare(ScrollView* picker, const std::string& stored);
    // The picked number clamped to the range, in decimal; none without a row under the selector.
    static std::optional<std::string> Picked(const ScrollView& picker);
};
