/*
 * Reports facts about the machine, with a value set by hand taking precedence over a measured one.
 * Processor speed and memory are read from the proc files on the first call that finds no
 * override, then kept for the rest of the run. An override set later still wins, because it is
 * checked before the kept figure.
 */
#include "platform/core/SystemInfo.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

// Empty means not set, so an override of 0 is returned as a real value.
std::optional<int> processorOverride;
std::optional<int> frequencyOverride;
std::optional<int> memoryOverride;
std::optional<int> graphicsMemoryOverride;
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
        // The first matching line decides, so this is one core's speed, with the fraction cut:
        // 2899.9 gives 2899.
        return static_cast<int>(mhz);
    }
    return 0;
}

int ReadSystemMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string label;
    long long kilobytes = 0;
    while (meminfo >> label) {
        // The file counts in kilobytes: 16384000 gives 16000.
        if (label == "MemTotal:" && meminfo >> kilobytes)
            return static_cast<int>(kilobytes / 1024);
        // Skips the rest of the line so that the next word read is a label again.
        meminfo.ignore(1 << 10, '\n');
    }
    return 0;
}

} // namespace

namespace SystemInfo {

int ProcessorCount() {
    if (processorOverride)
        return *processorOverride;
    // The standard allows 0 here when the count is unknown; callers then get 1.
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

int ProcessorFrequencyMhz() {
    if (frequencyOverride)
        return *frequencyOverride;
    static const int measured = ReadProcessorFrequency();
    return measured;
}

int SystemMemorySizeMb() {
    if (memoryOverride)
        return *memoryOverride;
    static const int measured = ReadSystemMemory();
    return measured;
}

// No graphics device is queried here; a run or a test sets the figure.
int GraphicsMemorySizeMb() { return graphicsMemoryOverride.value_or(0); }

std::string GraphicsDeviceName() { return graphicsOverride.value_or("Software Renderer"); }
std::string DeviceModel() { return "Linux PC"; }
std::string OperatingSystem() { return "Linux"; }

void SetProcessorCount(int value) { processorOverride = value; }
void SetProcessorFrequencyMhz(int value) { frequencyOverride = value; }
void SetSystemMemorySizeMb(int value) { memoryOverride = value; }
void SetGraphicsMemorySizeMb(int value) { graphicsMemoryOverride = value; }
void SetGraphicsDeviceName(std::string value) { graphicsOverride = std::move(value); }

} // namespace SystemInfo
