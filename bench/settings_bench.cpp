// LoadSettings on a file with every display configured, against reading the
// same file's bytes once.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>

#include "bench/ratio_reporter.h"
#include "core/settings.h"
#include "platform/file_errors.h"

namespace {

QString FullSettingsFile(const QTemporaryDir& dir) {
    std::string bytes = "[Dimension Config]\r\n";
    for (int id = 0; id < pavrix::kDisplayCount; ++id) {
        char line[96];
        std::snprintf(line, sizeof line, "ID%03d=%dx%03d,%s,192.168.%d.%d:80\r\n", id,
                      1 + id % 12, 96 + id, id % 2 ? "Tri" : "Mono", id / 100, id);
        bytes += line;
    }
    bytes += "[Communication]\r\nBaudrate= 9600\r\nComPort= 1\r\nSendMode=TCPIP\r\n";
    bytes += "Delay Period=300\r\n[Language]\r\nLanguage=1\r\n";
    const QString path = dir.filePath(QStringLiteral("pavrix.ini"));
    pavrix::SaveWholeFile(path, bytes);
    return path;
}

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

void ReadSettingsBytes(benchmark::State& state) {
    const QString path = FullSettingsFile(Folder());
    for (auto _ : state) {
        benchmark::DoNotOptimize(pavrix::ReadWholeFile(path));
    }
}
BENCHMARK(ReadSettingsBytes);

void LoadSettingsAll256(benchmark::State& state) {
    pavrix::SetSettingsFilePath(FullSettingsFile(Folder()));
    for (auto _ : state) {
        pavrix::LoadSettings();
        benchmark::DoNotOptimize(pavrix::DisplayTable[255].Columns);
    }
    if (pavrix::DisplayTable[255].Columns != 96 + 255) {
        state.SkipWithError("the settings file was not read");
    }
}
BENCHMARK(LoadSettingsAll256);

}  // namespace

int main(int argc, char** argv) {
    pavrix::bench::AddRatio("LoadSettingsAll256", "ReadSettingsBytes", 5.0);
    return pavrix::bench::RunWithRatios(argc, argv);
}
