/*
 * Adds up a recorded rider's samples and reads single values out of the comma-separated equipments
 * text, parsing it again on each call.
 */
#include "server/RideRecords.h"

#include <charconv>
#include <string_view>

namespace {

// The n-th non-empty comma-separated piece; empty when missing.
std::string_view PieceAt(std::string_view text, std::size_t wanted) {
    std::size_t index = 0;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view piece = text.substr(0, comma);
        // index counts non-empty pieces only, since an empty one ends the test before the
        // increment: in "7,,9" piece 1 is "9".
        if (!piece.empty() && index++ == wanted)
            return piece;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return {};
}

// The n-th non-empty comma-separated piece as a number; 0 when missing or not a number.
std::int64_t NumberAt(std::string_view text, std::size_t wanted) {
    const std::string_view piece = PieceAt(text, wanted);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece has to be a number: "12a" stops early and an overflowing value sets error,
    // so both give 0.
    return !piece.empty() && error == std::errc() && end == piece.data() + piece.size() ? value : 0;
}

} // namespace

void NPCData::Calc() {
    // Reset first, so that a repeated call does not count the samples twice.
    totalDistance = 0;
    for (const DataItem& item : datas)
        totalDistance += item.speed;
}

std::int64_t NPCData::ClothId() const { return NumberAt(equipments, 0); }

std::int64_t NPCData::BikeId() const { return NumberAt(equipments, 1); }

std::string NPCData::Sex() const { return std::string(PieceAt(equipments, 2)); }
