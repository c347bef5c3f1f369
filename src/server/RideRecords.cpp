#include "server/RideRecords.h"

#include <charconv>
#include <string_view>

namespace {

// The n-th non-empty comma-separated piece as a number; 0 when missing or not a number.
std::int64_t NumberAt(std::string_view text, std::size_t wanted) {
    std::size_t index = 0;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view piece = text.substr(0, comma);
        if (!piece.empty()) {
            if (index == wanted) {
                std::int64_t value = 0;
                auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
                return error == std::errc() && end == piece.data() + piece.size() ? value : 0;
            }
            ++index;
        }
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return 0;
}

} // namespace

void NPCData::Calc() {
    totalDistance = 0;
    for (const DataItem& item : datas)
        totalDistance += item.speed;
}

std::int64_t NPCData::ClothId() const { return NumberAt(equipments, 0); }

std::int64_t NPCData::BikeId() const { return NumberAt(equipments, 1); }
