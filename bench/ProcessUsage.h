#pragma once

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>

namespace cantomelle::bench {

// The most memory the process has held so far, in megabytes.
inline double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The CPU time of all the process's threads, user and system, in seconds.
inline double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU time of the calling thread alone, in seconds.
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A field of /proc/self/status given in kB ("VmRSS", "VmHWM"), in bytes; 0 when unread.
inline double statusBytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    double kilobytes = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            std::sscanf(line + length + 1, "%lf", &kilobytes);
            break;
        }
    }
    std::fclose(status);
    return kilobytes * 1024.0;
}

inline double residentBytes()
{
    return statusBytes("VmRSS");
}

// The resident high-water mark since the last `resetPeakResident`.
inline double peakResidentBytes()
{
    return statusBytes("VmHWM");
}

// Starts the resident high-water mark again from the present size.
inline void resetPeakResident()
{
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

} // namespace cantomelle::bench
