// Benchmarks report each measurement as a multiple of a baseline run beside it.
#pragma once

#include <string>

namespace pavrix::bench {

// After the run, prints measured / baseline (per-iteration real time) and
// whether it is within the aim.
void AddRatio(const std::string& measured, const std::string& baseline, double aim);

// Runs the registered benchmarks inside a QApplication on the offscreen
// platform, then prints the ratios.
int RunWithRatios(int argc, char** argv);

}  // namespace pavrix::bench
