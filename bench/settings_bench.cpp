// LoadSettings on a file with every display configured, and the writes of a
// save that adds every display to a file that has none, against reading the
// same file's bytes once. And the load of a 1 MiB file of keys that differ
// only in bytes a case-blind hash may fold together, against one of as many
// plainly distinct keys. And reading the names and groups of a file that
// names every display, which each transfer record does, against LoadSettings.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "bench/ratio_reporter.h"
#include "core/display_names.h"
#include "core/settings.h"
#include "platform/file_errors.h"
#include "platform/ini_file.h"

namespace {

using namespace std::string_literals;

// Addresses of both lengths: the long ones ("192.168.100.200:8080") no longer
// fit a string's inline buffer.
QString FullSettingsFile(const QTemporaryDir& dir) {
    std::string bytes = "[Dimension Config]\r\n";
    for (int id = 0; id < pavrix::kDisplayCount; ++id) {
        char line[96];
        if (id % 2 == 0) {
            std::snprintf(line, sizeof line, "ID%03d=%dx%03d,Mono,10.0.%d.%d:80\r\n", id,
                          1 + id % 12, 96 + id, id / 100, id);
        } else {
            std::snprintf(line, sizeof line, "ID%03d=%dx%03d,Tri,192.168.100.%d:8080\r\n", id,
                          1 + id % 12, 96 + id, id);
        }
        bytes += line;
    }
    bytes += "[Communication]\r\nBaudrate= 9600\r\nComPort= 1\r\nSendMode=TCPIP\r\n";
    bytes += "Delay Period=300\r\n[Language]\r\nLanguage=1\r\n";
    const QString path = dir.filePath(QStringLiteral("pavrix.ini"));
    pavrix::SaveWholeFile(path, bytes);
    return path;
}

// One file, written once, read by both benchmarks from the page cache.
const QString& SettingsFile() {
    static QTemporaryDir dir;
    static const QString path = FullSettingsFile(dir);
    return path;
}

void ReadSettingsBytes(benchmark::State& state) {
    const QString& path = SettingsFile();
    std::size_t bytesRead = 0;
    for (auto _ : state) {
        const std::optional<std::string> bytes = pavrix::ReadWholeFile(path);
        bytesRead = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytesRead);
    }
    if (bytesRead == 0 || bytesRead != static_cast<std::size_t>(QFileInfo(path).size())) {
        state.SkipWithError("the settings file was not read whole");
    }
}
BENCHMARK(ReadSettingsBytes);

void LoadSettingsAll256(benchmark::State& state) {
    pavrix::SetSettingsFilePath(SettingsFile());
    for (auto _ : state) {
        pavrix::LoadSettings();
        benchmark::DoNotOptimize(pavrix::DisplayTable[255].Columns);
    }
    if (pavrix::DisplayTable[255].Columns != 96 + 255 ||
        pavrix::DisplayTable[255].Address != "192.168.100.255:8080" ||
        pavrix::LinkSettings.SendMode != "TCPIP") {
        state.SkipWithError("the settings file was not read");
    }
}
BENCHMARK(LoadSettingsAll256);

// Every display named, in groups of eight: the largest naming a site keeps.
const QString& NamedSettingsFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        std::string bytes = pavrix::ReadWholeFile(SettingsFile()).value_or("");
        bytes += "[Display Names]\r\n";
        for (int id = 0; id < pavrix::kDisplayCount; ++id) {
            bytes += pavrix::DimensionKey(id) + "=Platform " + std::to_string(id / 8) +
                     (id % 2 ? " north" : " south") + "\r\n";
        }
        bytes += "[Display Groups]\r\n";
        for (int group = 0; group < pavrix::kDisplayCount / 8; ++group) {
            bytes += "Platform " + std::to_string(group) + "=" + std::to_string(group * 8) + "-" +
                     std::to_string(group * 8 + 7) + "\r\n";
        }
        const QString file = dir.filePath(QStringLiteral("pavrix.ini"));
        pavrix::SaveWholeFile(file, bytes);
        return file;
    }();
    return path;
}

void LoadDisplayNamingAll256(benchmark::State& state) {
    pavrix::SetSettingsFilePath(NamedSettingsFile());
    pavrix::DisplayNaming naming;
    for (auto _ : state) {
        naming = pavrix::LoadDisplayNaming();
        benchmark::DoNotOptimize(naming.names[255]);
    }
    pavrix::SetSettingsFilePath(SettingsFile());
    if (naming.names[255] != QStringLiteral("Platform 31 north") || naming.groups.size() != 32) {
        state.SkipWithError("the names were not read");
    }
}
BENCHMARK(LoadDisplayNamingAll256);

// What SaveSettings does to a hand-made file without displays, before the
// atomic write: each key is a new line of the section.
void WriteAll256NewKeys(benchmark::State& state) {
    std::size_t written = 0;
    for (auto _ : state) {
        pavrix::IniFile file("[Dimension Config]\r\n[Communication]\r\nBaudrate= 9600\r\n"s);
        for (int id = 0; id < pavrix::kDisplayCount; ++id) {
            char key[8];
            std::snprintf(key, sizeof key, "ID%03d", id);
            file.Write("Dimension Config", key, "2x096,Tri,192.168.100.200:8080");
        }
        written = file.Bytes().size();
        benchmark::DoNotOptimize(written);
    }
    if (written < 256 * 30) {
        state.SkipWithError("the keys were not written");
    }
}
BENCHMARK(WriteAll256NewKeys);

// 58,254 keys of 16 characters (an 18-byte line each, 1 MiB): each character
// of a colliding key is "@" or "`", which differ only in the bit that case
// folding of letters clears; a distinct key is the number of its line.
constexpr int kManyKeys = 58254;

QString ManyKeysFile(bool colliding) {
    static QTemporaryDir dir;
    std::string bytes = "[Many]\n";
    bytes.reserve(1024 * 1024);
    for (int i = 0; i < kManyKeys; ++i) {
        char key[17];
        for (int bit = 0; bit < 16; ++bit) {
            key[bit] = ((i >> bit) & 1) ? '`' : '@';
        }
        if (!colliding) {
            std::snprintf(key, sizeof key, "K%015d", i);
        }
        bytes.append(key, 16);
        bytes += "=\n";
    }
    bytes.resize(std::min<std::size_t>(bytes.size(), pavrix::kMaxIniFileBytes));
    const QString path =
        dir.filePath(colliding ? QStringLiteral("colliding.ini") : QStringLiteral("distinct.ini"));
    pavrix::SaveWholeFile(path, bytes);
    return path;
}

// Loads the file and reads the key of its last whole line.
void LoadManyKeys(benchmark::State& state, const QString& path, const std::string& lastKey) {
    // A count rather than DoNotOptimize on a bool, which this compiler may get wrong.
    std::int64_t found = 0;
    for (auto _ : state) {
        const pavrix::IniFile file = pavrix::IniFile::Load(path);
        found += file.Value("Many", lastKey).has_value() ? 1 : 0;
    }
    if (found != state.iterations()) {
        state.SkipWithError("the last key was not found");
    }
}

// The key of the last line that fits 1 MiB, spelt in another case where it can be.
constexpr int kLastWholeKey = int(pavrix::kMaxIniFileBytes / 18) - 2;

void LoadDistinctKeys(benchmark::State& state) {
    static const QString path = ManyKeysFile(false);
    char key[17];
    std::snprintf(key, sizeof key, "k%015d", kLastWholeKey);
    LoadManyKeys(state, path, key);
}
BENCHMARK(LoadDistinctKeys)->Unit(benchmark::kMillisecond);

void LoadCollidingKeys(benchmark::State& state) {
    static const QString path = ManyKeysFile(true);
    std::string key(16, '@');
    for (int bit = 0; bit < 16; ++bit) {
        key[std::size_t(bit)] = ((kLastWholeKey >> bit) & 1) ? '`' : '@';
    }
    LoadManyKeys(state, path, key);
}
BENCHMARK(LoadCollidingKeys)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    pavrix::bench::AddRatio("LoadSettingsAll256", "ReadSettingsBytes", 5.0);
    pavrix::bench::AddRatio("WriteAll256NewKeys", "ReadSettingsBytes", 50.0);
    pavrix::bench::AddRatio("LoadCollidingKeys", "LoadDistinctKeys", 2.0);
    pavrix::bench::AddRatio("LoadDisplayNamingAll256", "LoadSettingsAll256", 4.0);
    return pavrix::bench::RunWithRatios(argc, argv);
}
