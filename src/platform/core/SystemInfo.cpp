#include "platform/core/SystemInfo.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

std::optional<int> frequencyOverride;
std::optional<std::string> graphicsOverride;

int ReadProcessorFrequency() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("cpu MHz", 0) != 0)
            continue;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return 0;
        std::istringstream value(line.substr(colon + 1));
        double mhz = 0;
        value >> mhz;
        return static_cast<int>(mhz);
    }
    return 0;
}

} // namespace

namespace SystemInfo {

int ProcessorCount() {
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

int ProcessorFrequencyMhz() {
    if (frequencyOverride)
        return *frequencyOverride;
    static const int measured = ReadProcessorFrequency();
    return measured;
}

std::string GraphicsDeviceName() { return graphicsOverride.value_or("Software Renderer"); }
std::string DeviceModel() { return "Linux PC"; }
std::string OperatingSystem() { return "Linux"; }

void SetProcessorFrequencyMhz(int value) { frequencyOverride = value; }
void SetGraphicsDeviceName(std::string value) { graphicsOverride = std::move(value); }

} // namespace SystemInfo
