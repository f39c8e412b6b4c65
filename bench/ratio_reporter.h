// Benchmarks report each measurement as a multiple of a baseline run beside it.
#pragma once

#include <string>

namespace pavrix::bench {

// After the run, prints measured / baseline and whether it is within the aim:
// of their per-iteration real times, or of a user counter of both when one is named.
void AddRatio(const std::string& measured, const std::string& baseline, double aim,
              const std::string& counter = {});

// Runs the registered benchmarks inside a QApplication on the offscreen
// platform, then prints the ratios.
int RunWithRatios(int argc, char** argv);

}  // namespace pavrix::bench
