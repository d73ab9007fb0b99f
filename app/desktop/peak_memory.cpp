/*
 * Reads the kernel's status text line by line and turns the kB figure into whole megabytes,
 * rounding down.
 */
#include "app/desktop/peak_memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace desktop {

long PeakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
  return -1;
}

}  // namespace desktop
