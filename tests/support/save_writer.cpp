// Saves one file over and over through one of the program's writers, so that a
// test can kill it at any moment of a save:
//
//   save_writer KIND PATH once A|B   one save of version A or B, then exit 0
//   save_writer KIND PATH loop       A, B, A, ... until killed, a line on stdout after each
//
// KIND is whole (SaveWholeFile), ini (IniFile::Save), msg (WriteMsgFile), sch
// (WriteSchFile), srl (WriteSrlFile) or settings (SaveSettings). The two
// versions differ in content and length.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "core/settings.h"
#include "pages/message_file.h"
#include "platform/file_errors.h"
#include "platform/ini_file.h"
#include "schedules/schedule_file.h"
#include "scrolling/shift_file.h"

namespace {

using namespace pavrix;

using Writer = std::function<bool(const QString& path, bool versionB)>;

// A line of `length` characters whose attributes change every few characters,
// so that its record carries many tags.
PageLine AttributedLine(std::size_t length, int seed) {
    PageLine line;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t step = i / 3 + std::size_t(seed);
        line.Text += char('A' + (i + std::size_t(seed)) % 26);
        line.SizeCodes += char('A' + step % 4);
        line.ColorCodes += char('A' + step % 16);
        line.BlinkFlags += step % 5 == 0 ? 'B' : 'N';
    }
    return line;
}

bool SaveWhole(const QString& path, bool versionB) {
    std::string bytes;
    const int lines = versionB ? 9000 : 12000;
    for (int i = 0; i < lines; ++i) {
        bytes += (versionB ? "version B line " : "version A, line ") + std::to_string(i) + "\r\n";
    }
    return SaveWholeFile(path, bytes) == FileError::None;
}

bool SaveIni(const QString& path, bool versionB) {
    std::string bytes;
    const int keys = versionB ? 3000 : 4000;
    for (int i = 0; i < keys; ++i) {
        if (i % 100 == 0) {
            bytes += "[Section " + std::to_string(i / 100) + "]\r\n";
        }
        bytes += "Key" + std::to_string(i) + "=" + (versionB ? "b" : "value a ") +
                 std::to_string(i * 7) + "\r\n";
    }
    IniFile file(std::move(bytes));
    file.Write("Language", "Language", versionB ? "2" : "1");
    return file.Save(path);
}

bool SaveMsg(const QString& path, bool versionB) {
    PageMessage page;
    page.Rows = versionB ? 10 : 12;
    page.Columns = 20000;
    for (int number = 1; number <= page.Rows; ++number) {
        page.Line(number) = AttributedLine(versionB ? 1500 : 2000, number + (versionB ? 1 : 0));
    }
    return WriteMsgFile(page, path) == FileError::None;
}

bool SaveSch(const QString& path, bool versionB) {
    Schedule schedule;
    schedule.WeekIndex = versionB ? 3 : 0;
    // Moved in, not copied: g++ 12 at -O3 takes a copy into the empty string
    // for a read of its unset bytes (-Wmaybe-uninitialized).
    schedule.HourText = std::string(versionB ? "7" : "**");
    schedule.MinuteText = std::string(versionB ? "45" : "**");
    schedule.Rows = 2;
    schedule.Columns = 80;
    const int entries = versionB ? 20 : kMaxFileEntries;
    for (int i = 0; i < entries; ++i) {
        schedule.Entries.push_back(MakeScheduleEntry(
            "/messages/" + std::string(versionB ? "b" : "a") + std::to_string(i % 26) + ".msg",
            std::int16_t(i + 1), versionB ? "Scroll Left" : "Jump Out"));
    }
    return WriteSchFile(schedule, path) == FileError::None;
}

bool SaveSrl(const QString& path, bool versionB) {
    return WriteSrlFile(AttributedLine(versionB ? 700 : kMaxShiftChars, versionB ? 5 : 0), path) ==
           FileError::None;
}

bool SaveSettingsFile(const QString& path, bool versionB) {
    SetSettingsFilePath(path);
    DisplayTableType table;
    for (int id = 0; id < kDisplayCount; ++id) {
        DisplayEntry& entry = table[id];
        entry.Rows = std::int16_t(versionB ? 1 + id % 4 : 2);
        entry.Columns = std::int16_t(versionB ? 160 : 80);
        entry.ColorType = std::int16_t(versionB ? 0 : 1);
        entry.Address = (versionB ? "panel-b-" : "display-number-") + std::to_string(id) +
                        ".example.org:" + std::to_string(3000 + id);
    }
    return SaveSettings(table, versionB ? 0 : 1, versionB ? 19200 : 9600, versionB ? 3 : 1);
}

const std::map<std::string, Writer> kWriters = {
    {"whole", SaveWhole}, {"ini", SaveIni}, {"msg", SaveMsg},
    {"sch", SaveSch},     {"srl", SaveSrl}, {"settings", SaveSettingsFile},
};

int Usage() {
    std::fputs(
        "usage: save_writer whole|ini|msg|sch|srl|settings PATH once A|B, or ... PATH loop\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        return Usage();
    }
    const auto writer = kWriters.find(argv[1]);
    if (writer == kWriters.end()) {
        return Usage();
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[3], "once") == 0 && argc == 5) {
        return writer->second(path, std::strcmp(argv[4], "B") == 0) ? 0 : 1;
    }
    if (std::strcmp(argv[3], "loop") != 0) {
        return Usage();
    }
    for (bool versionB = false;; versionB = !versionB) {
        if (!writer->second(path, versionB)) {
            std::fputs("save failed\n", stderr);
            return 1;
        }
        std::puts(versionB ? "B" : "A");
        std::fflush(stdout);
    }
}
