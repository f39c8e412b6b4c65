#include "schedules/schedule_transmission.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <array>
#include <utility>

#include "core/numeric_value.h"
#include "core/settings.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/link_frames.h"
#include "pages/message_file.h"
#include "platform/blanks.h"
#include "platform/code_page.h"
#include "platform/file_errors.h"
#include "platform/file_name.h"
#include "schedules/schedule_file.h"

namespace pavrix {

namespace {

constexpr std::array<std::pair<std::string_view, char>, 8> kFeatureLetters = {{
    {"APPEAR", 'A'},
    {"FLIP", 'B'},
    {"OPEN", 'C'},
    {"WIPE RIGHT", 'D'},
    {"WIPE LEFT", 'E'},
    {"FALL", 'F'},
    {"SLIDE", 'G'},
    {"SHIFT", 'H'},
}};

// The pauses of the download, each of LinkSettings.DelayPeriod.
constexpr int kPausesBeforeSchedule = 3;
constexpr int kPausesAfterSchedule = 4;

std::string_view TrimTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

bool SameInode(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return StatFileName(a, &first) && StatFileName(b, &second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Paths name the same message file when they are equal after trimming. Spellings
// that differ only in letter case are one file where the file system says so
// (a case-insensitive volume, a hard link), and two files elsewhere: on a
// case-sensitive volume "Intro.msg" and "intro.msg" each get their own page.
bool SameMsgFile(std::string_view listed, std::string_view path) {
    const std::string_view a = TrimBlanks(listed);
    const std::string_view b = TrimBlanks(path);
    if (a == b) {
        return true;
    }
    return FromCp1252(a).compare(FromCp1252(b), Qt::CaseInsensitive) == 0 &&
           SameInode(FromCp1252(listed), FromCp1252(path));
}

struct PlanReading {
    std::optional<SchedulePlan> plan;
    bool tooManyFiles = false;  // a 27th different message file was named
};

// Its position in the list, appended when new; nothing for a 27th file.
std::optional<int> MsgFilePosition(std::vector<std::string>& msgFiles, std::string_view line) {
    const std::string_view path = TrimTrailingBlanks(line);
    for (std::size_t i = 0; i < msgFiles.size(); ++i) {
        if (SameMsgFile(msgFiles[i], path)) {
            return int(i);
        }
    }
    if (msgFiles.size() == kMaxMsgFiles) {
        return std::nullopt;
    }
    msgFiles.emplace_back(path);
    return int(msgFiles.size() - 1);
}

PlanReading ReadPlan(std::string_view bytes) {
    PlanReading reading;
    const std::optional<SchFileLines> file = SplitSchFile(bytes);
    // A negative dimension fits no panel either: its pages would be "sent" with no line.
    if (!file || file->rows < 1 || file->columns < 1) {
        return reading;
    }
    SchedulePlan plan;
    plan.week = file->weekIndex == 0 ? '*' : char('0' + file->weekIndex - 1);
    plan.hour = ScheduleTimeDigits(file->hour);
    plan.minute = ScheduleTimeDigits(file->minute);
    plan.rows = file->rows;
    plan.columns = file->columns;
    for (const SchFileLines::Entry& entry : file->entries) {
        const std::optional<int> position = MsgFilePosition(plan.msgFiles, entry.path);
        if (!position) {
            reading.tooManyFiles = true;
            return reading;
        }
        plan.items.push_back({*position, NumericValue(entry.delay), FeatureLetter(entry.feature)});
    }
    reading.plan = std::move(plan);
    return reading;
}

void Tell(const SendNotice& notice, const QString& text) {
    if (notice) {
        notice(text);
    }
}

// The schedule file's plan; nothing when the download is refused, after the
// message that goes with the refusal, if any, or with why in `refusal`.
std::optional<SchedulePlan> LoadPlan(const QString& path, const SendNotice& notice,
                                     QString* refusal) {
    struct stat info {};
    if (path.trimmed().isEmpty() || !StatFileName(path, &info)) {
        return std::nullopt;
    }
    // Refused before it is opened: a short file (a device or pipe chosen by
    // mistake reports a size of 0).
    if (info.st_size < kMinContentFileBytes) {
        return std::nullopt;
    }
    FileReadFailure failure;
    const std::optional<std::string> bytes = ReadRegularFile(path, kMaxSchFileBytes, &failure);
    if (!bytes) {
        // Too large to be a schedule, or the file vanished or its drive
        // failed after it was found.
        if (const QString text = FileErrorText(failure.error); !text.isEmpty()) {
            Tell(notice, text);
        } else if (refusal) {
            *refusal = QStringLiteral("Cannot read the file %1: %2.").arg(path, failure.reason);
        }
        return std::nullopt;
    }
    PlanReading reading = ReadPlan(*bytes);
    if (reading.tooManyFiles) {
        Tell(notice, LangTranslate(QStringLiteral("Cannot exceed 26 message files!")));
    }
    return std::move(reading.plan);
}

// The English text of the first message file that cannot go into a page, or
// nothing when each exists, opens and has the schedule's dimension.
std::optional<const char*> MsgFileRefusal(const QString& path, const SchedulePlan& plan) {
    if (!IsRegularFileName(path)) {
        return "File not found";
    }
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    if (!CheckMsgFileHeader(path, rows, columns)) {
        return "Error in opening file";
    }
    if (rows != plan.rows || columns != plan.columns) {
        return "Dimension Not Match";
    }
    return std::nullopt;
}

std::string PageText(int page) { return PatternDigits(std::to_string(page), 3); }

// Each message file of the plan goes into its page, frames and all, before
// anything is sent: a file that makes no frames (a NUL in a line, over 1 MiB)
// refuses the whole schedule, with its reason in `refusal`.
bool CheckMsgFiles(const SchedulePlan& plan, int displayId, const ScheduleBlock& block,
                   const SendNotice& notice, QString* refusal) {
    for (const std::string& file : plan.msgFiles) {
        const QString path = FromCp1252(file);
        if (const auto refused = MsgFileRefusal(path, plan)) {
            Tell(notice,
                 LangTranslate(QString::fromLatin1(*refused)) + QStringLiteral(": ") + path);
            return false;
        }
    }
    for (std::size_t j = 0; j < plan.msgFiles.size() && j < std::size_t(kPagesPerSchedule); ++j) {
        const QString path = FromCp1252(plan.msgFiles[j]);
        const QString unsendable = MsgFileFramesRefusal(
            path, displayId, PageText(block.firstPage + int(j)), plan.rows, plan.columns);
        if (!unsendable.isEmpty()) {
            if (refusal) {
                *refusal =
                    QStringLiteral("Cannot send the message file %1: %2.").arg(path, unsendable);
            }
            return false;
        }
    }
    return true;
}

// File j into page firstPage + j, as far as the block reaches. Its arguments
// are values, as every step's: the step outlives the call that made it.
Task<bool> SendPages(AsyncLink& link, SendStatus status, SendNotice notice, SchedulePlan plan,
                     int displayId, ScheduleBlock block, QString* failedStep) {
    PageFrameStore store;
    for (std::size_t j = 0; j < plan.msgFiles.size() && j < std::size_t(kPagesPerSchedule); ++j) {
        const QString path = FromCp1252(plan.msgFiles[j]);
        const std::string page = PageText(block.firstPage + int(j));
        int failedLine = 0;
        if (!co_await SendMsgFile(link, status, path, displayId, page, plan.rows, plan.columns,
                                  store, &failedLine)) {
            if (failedStep) {
                *failedStep = failedLine > 0
                                  ? LangText("Message", "msgStepPageLine",
                                             QStringLiteral("line %1 of page %2 (%3)"))
                                        .arg(failedLine)
                                        .arg(QString::fromStdString(page), path)
                                  : LangText("Message", "msgStepUnreadable",
                                             QStringLiteral("page %1 (%2), which cannot be read"))
                                        .arg(QString::fromStdString(page), path);
            }
            Tell(notice, LangTranslate(QStringLiteral("Error in sending")) + ' ' + path + '!');
            co_return false;
        }
    }
    co_return true;
}

Task<void> PauseTimes(AsyncLink& link, int times) {
    for (int i = 0; i < times; ++i) {
        co_await link.Pause(LinkSettings.DelayPeriod);
    }
}

}  // namespace

std::optional<ScheduleBlock> ScheduleBlockOf(std::string_view scheduleNumber) {
    if (scheduleNumber.size() != 1) {
        return std::nullopt;
    }
    char letter = scheduleNumber[0];
    if (letter >= 'a' && letter <= 'j') {
        letter = char(letter - 'a' + 'A');
    }
    if (letter < 'A' || letter > 'J') {
        return std::nullopt;
    }
    return ScheduleBlock{letter, 1 + (letter - 'A') * kPagesPerSchedule};
}

char FeatureLetter(std::string_view featureName) {
    const std::string_view name = TrimBlanks(featureName);
    // A name of either language keeps its effect whichever language is on:
    // the translated names first, then the first language's.
    if (const std::optional<char> letter = LangFeatureLetter(FromCp1252(name))) {
        return *letter;
    }
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    for (const auto& [text, letter] : kFeatureLetters) {
        if (upper == text) {
            return letter;
        }
    }
    return 'A';
}

std::string ScheduleTimeDigits(std::string_view text) {
    if (TrimBlanks(text) == "**") {
        return "**";
    }
    // The editor accepts any text whose number is in range ("", "5x"); the
    // panel reads two digits, so such text travels as its number.
    return PatternDigits(std::to_string(NumericValue(text)), 2);
}

std::string ScheduleItem(int page, int delaySeconds, char featureLetter) {
    return PatternDigits(std::to_string(page), 3) + PatternDigits(std::to_string(delaySeconds), 2) +
           featureLetter;
}

std::optional<SchedulePlan> ReadSchedulePlan(std::string_view bytes) {
    return ReadPlan(bytes).plan;
}

std::string ScheduleFrame(int displayId, const ScheduleBlock& block, const SchedulePlan& plan) {
    std::string frame = AddressPrefix(displayId);
    frame += "<T";
    frame += block.letter;
    frame += '>';
    frame += plan.week;
    frame += plan.hour;
    frame += plan.minute;
    for (std::size_t k = 0; k < plan.items.size() && k < std::size_t(kScheduleItemsInFrame); ++k) {
        const SchedulePlan::Item& item = plan.items[k];
        if (k > 0) {
            frame += ',';
        }
        frame += ScheduleItem(block.firstPage + item.file, item.delaySeconds, item.feature);
    }
    return frame.append(kFrameEnd);
}

Task<ScheduleSendResult> SendSchFile(AsyncLink& link, SendStatus status, SendNotice notice,
                                     QString path, int displayId, std::string scheduleNumber,
                                     QString* failedStep, QString* refusal) {
    const std::optional<ScheduleBlock> block = ScheduleBlockOf(scheduleNumber);
    if (!block) {
        Tell(notice, LangTranslate(QStringLiteral("Please enter A-J")));
        co_return ScheduleSendResult::Refused;
    }
    if (displayId < 0 || displayId >= kDisplayCount) {
        co_return ScheduleSendResult::Refused;
    }
    const std::optional<SchedulePlan> plan = LoadPlan(path, notice, refusal);
    if (!plan || !CheckMsgFiles(*plan, displayId, *block, notice, refusal)) {
        co_return ScheduleSendResult::Refused;
    }
    if (!co_await SendPages(link, status, notice, *plan, displayId, *block, failedStep)) {
        co_return ScheduleSendResult::Failed;
    }
    co_await PauseTimes(link, kPausesBeforeSchedule);
    status(QStringLiteral("Schedule--->"));
    const ExchangeSteps steps{false, {}};
    if (!co_await ExchangeFrame(link, displayId, ScheduleFrame(displayId, *block, *plan),
                                kFrameAttempts, steps)) {
        if (failedStep) {
            *failedStep =
                LangText("Message", "msgStepSchedule", QStringLiteral("the schedule frame"));
        }
        co_return ScheduleSendResult::Failed;
    }
    status(QStringLiteral("<--- Ack"));
    co_await PauseTimes(link, kPausesAfterSchedule);
    co_return ScheduleSendResult::Sent;
}

}  // namespace pavrix
