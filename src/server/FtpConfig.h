#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace Configs {

// One row of a bike model's power table: the power of every load level at one cadence.
class FtpConfig {
public:
    std::string bikeMode;
    std::int32_t cadence = 0; // rpm
    std::string watt;         // the powers as a JSON array text
    std::vector<float> watts; // watts of level 1, 2, 3 ... (entry i is level i + 1)

    FtpConfig() = default;
    FtpConfig(std::string model, std::int32_t rowCadence, std::vector<float> powers);

    const std::string& BikeMode() const { return bikeMode; }
    std::int32_t Cadence() const { return cadence; }
    // Reads watts again from watt.
    void Calc();
    // The level whose power is nearest; the lower level on a tie; loadLevel when the row is empty.
    std::int32_t GetLoadLevel(float wantedWatt, std::int32_t loadLevel) const;
};

// The power table of one bike model, rows in file order. The store keeps one per model.
class FtpGroup {
public:
    std::string bikeMode;
    std::vector<FtpConfig> ftps;

    explicit FtpGroup(std::string model) : bikeMode(std::move(model)) {}

    const std::vector<FtpConfig>& Ftps() const { return ftps; }
    // Rows of another model are ignored.
    void AddRecord(FtpConfig row);
    void AddRecord(const std::string& model, std::int32_t rowCadence, std::vector<float> powers);
    // The level from the row nearest the cadence (the earlier row on a tie); loadLevel when
    // there are no rows.
    std::int32_t GetLoadLevel(std::int32_t rowCadence, float wantedWatt, std::int32_t loadLevel) const;

    // The whole table of a model's file: one JSON object whose members are cadences and whose
    // values are the powers of levels 1, 2, 3 ...; a text that is not such a JSON object, or
    // that is cut short, is an error and gives no table at all.
    static Result<FtpGroup> Parse(const std::string& model, std::string_view text);
};

// The local file of a model's table below the data folder: "FTP/" + the model reduced to letters,
// digits, "-" and "_" (a short digest of the full name is added when anything was reduced, so
// two models never share a file) + ".json".
std::string FtpFileName(std::string_view model);
// The table's address below the resource root: root + "/ftp/" + the model percent-encoded + ".json".
std::string FtpUrl(std::string_view resourceRoot, std::string_view model);
} // namespace Configs
