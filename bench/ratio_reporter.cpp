/*
 * Runs the registered benchmarks and compares chosen pairs of them. AddRatio queues a pair in a
 * shared list; RecordingReporter prints each run as usual and also files its time and user
 * counters in one map; RunWithRatios then looks up both sides of each pair and divides. AddRatio
 * has to come before RunWithRatios, which goes through the list once after the benchmarks. A
 * missed aim changes just the printed verdict: the exit code stays 0.
 */
#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <vector>

#include "core/settings.h"

namespace pavrix::bench {

namespace {

struct Ratio {
    std::string measured;
    std::string baseline;
    double aim;
    std::string counter;
};

// Times and counters share one map: the time of "X/256" is under "X/256", its counter "gap" under
// "X/256/gap".
std::string Key(const std::string& name, const std::string& counter) {
    return counter.empty() ? name : name + "/" + counter;
}

std::vector<Ratio>& Ratios() {
    static std::vector<Ratio> ratios;
    return ratios;
}

class RecordingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A benchmark that failed has no time to compare.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                // The time is in the unit the benchmark was registered with, so both sides of a
                // ratio need the same Unit. A later run of the same name overwrites the earlier
                // one.
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
                for (const auto& [counter, value] : run.counters) {
                    m_times[Key(run.benchmark_name(), counter)] = value;
                }
            }
        }
    }
    const std::map<std::string, double>& times() const { return m_times; }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

void AddRatio(const std::string& measured, const std::string& baseline, double aim,
              const std::string& counter) {
    Ratios().push_back({measured, baseline, aim, counter});
}

int RunWithRatios(int argc, char** argv) {
    // Set before the QApplication is built, because that is when Qt picks its platform. A value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The settings, and the transfer log beside them, of a folder of the
    // benchmarks' own: a run never writes into the program's folder.
    const QTemporaryDir programDir;
    if (programDir.isValid()) {
        SetSettingsFilePath(programDir.filePath(QStringLiteral("pavrix.ini")));
    }
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : Ratios()) {
        const auto measured = reporter.times().find(Key(ratio.measured, ratio.counter));
        const auto baseline = reporter.times().find(Key(ratio.baseline, ratio.counter));
        // A benchmark that was filtered out or failed has no entry, so its pair prints no line; a
        // zero baseline is never divided by.
        if (measured == reporter.times().end() || baseline == reporter.times().end() ||
            baseline->second <= 0) {
            continue;
        }
        const double value = measured->second / baseline->second;
        const std::string of = ratio.counter.empty() ? "" : " of " + ratio.counter;
        std::printf("ratio %s / %s%s = %.3f (aim: at most %.3f) %s\n", ratio.measured.c_str(),
                    ratio.baseline.c_str(), of.c_str(), value, ratio.aim,
                    value <= ratio.aim ? "within aim" : "ABOVE AIM");
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace pavrix::bench
