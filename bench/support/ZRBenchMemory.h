#pragma once

#include <fstream>
#include <string>

// The client's resident memory as the kernel counts it, for benchmarks that print how
// far it rose at its peak: read the size, reset the high-water mark, run, read the mark.
namespace ZRBenchMemory {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it is missing.
inline long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return -1;
}

// Starts a new high-water mark of the resident memory at the current size.
inline void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace ZRBenchMemory
