#pragma once

#include <string>

// Facts about the device the game runs on. The values are this machine's where it tells them,
// and can be set for a run or a test.
namespace SystemInfo {

int ProcessorCount();
int ProcessorFrequencyMhz(); // 0 when unknown.
int SystemMemorySizeMb();    // 0 when unknown.
int GraphicsMemorySizeMb();  // 0 when unknown.
std::string GraphicsDeviceName();
std::string DeviceModel();
std::string OperatingSystem();

void SetProcessorCount(int value);
void SetProcessorFrequencyMhz(int value);
void SetSystemMemorySizeMb(int value);
void SetGraphicsMemorySizeMb(int value);
void SetGraphicsDeviceName(std::string value);

} // namespace SystemInfo
