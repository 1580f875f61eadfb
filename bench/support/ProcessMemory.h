#pragma once
// The resident memory of this process as the kernel counts it.

#include <fstream>
#include <string>

namespace tonvel::bench {

// A line "Name:   N kB" of /proc/self/status, in MB; 0 when absent.
inline double StatusMegabytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) / 1024.0;
  return 0;
}

// The peak resident memory since the start or the last ResetPeakRss.
inline double PeakRssMb() { return StatusMegabytes("VmHWM"); }

// Starts a new peak at the present resident size.
inline void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace tonvel::bench
