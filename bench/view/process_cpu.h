// The processor time of the whole process, for the editor benchmarks.
#pragma once

#include <sys/resource.h>

namespace orvalis {

// User and system time of every thread of the process so far (a software renderer's threads
// included), in seconds.
inline double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

}  // namespace orvalis
