#pragma once
// What the benchmarks ask of their own process: whether this is the short smoke run of the tests,
// and the memory figures of /proc/self/status.

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace iw::bench {

/// The smoke run that `make test` makes of every benchmark (IW_BENCH_SMOKE set): small data, one
/// iteration, only to show that the benchmark still runs.
inline bool Smoke()
{
    return std::getenv("IW_BENCH_SMOKE") != nullptr;
}

/// A field of /proc/self/status in bytes ("VmHWM", "VmRSS"), 0 when not found.
inline double StatusBytes(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::strtod(line.c_str() + field.size() + 1, nullptr) * 1024.0;
        }
    }
    return 0;
}

/// Sets the peak (VmHWM) back to the resident size now; false where the kernel refuses.
inline bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return static_cast<bool>(clear);
}

} // namespace iw::bench
