// The process's peak resident memory, for the window benchmark's line.
#pragma once

namespace desktop {

// In MB (VmHWM of /proc/self/status); -1 where it cannot be read.
long PeakMemoryMB();

}  // namespace desktop
