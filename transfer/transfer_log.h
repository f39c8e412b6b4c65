// The transfer log: one record per transfer, kept in pavrix-transfers.log
// beside the settings file, so that pavrix-send with --settings logs beside
// the settings it used.
//
// A record is one line of UTF-8 text ending in LF, ten or eleven fields
// separated by a tab, in this order:
//   time      the local time at the transfer's end, with milliseconds and
//             the UTC offset, Z for none (ISO 8601):
//             2026-12-19T10:15:02.481+01:00
//   display   the display ID (0 to 255); empty when no display was chosen
//   address   host:port, or the serial device; empty when unknown
//   kind      poll, clock, delete-all, delete-page, run-page, page,
//             schedule or scroll (status in older logs: status polls, which
//             change nothing, are no longer recorded)
//   item      the file (page, schedule, scroll) or the page (delete-page,
//             run-page); empty for the others
//   attempts  the most attempts that one frame of the transfer took: 1 when
//             every frame was answered at its first attempt, 5 when a frame
//             went unanswered five times, 0 when no frame was sent
//   result    ok, failed, refused or cancelled
//   seconds   the transfer's duration, with three decimals (1.250)
//   message   the last message the operator was told, else the last status
//   detail    that message's detail (the display, the step, the cause)
//   name      the display's name in the settings file; only a display that
//             has one gets this field, so that the first ten stay as before
// In the text fields a backslash, tab, CR and LF are written as \\, \t, \r
// and \n, and every other control character (U+0000 to U+001F, DEL, U+0080
// to U+009F) as \xHH, one escape per byte of its UTF-8 (ESC is \x1B, U+009B
// is \xC2\x9B): the file holds no byte that a terminal or grep would take for
// anything but text. A line with another number of fields, an unknown word
// or escape, or a field that does not read back is skipped, and so is an
// empty line.
//
// A process keeps one descriptor of the log, opened before its first
// transfer takes descriptors of its own, and follows the file when another
// writer rotates, moves or removes it. Each record is appended by one write
// under a lock on the file, which the program and pavrix-send, writing at
// once, take in turn: lines never mix, a cut last line is seen without a
// race, and a write cut short (a full disk) is taken back whole. Before an
// append would take the file past kTransferLogLimit bytes, the writer that
// holds the lock renames it to pavrix-transfers.log.1, replacing an older
// one. Only a regular file of the user is written, never through a link. A
// log that cannot be written never fails a transfer, and delays it at most
// by a lock that another program holds past a short wait; the first record
// that could not be written is said on standard error, with why. A dry run
// sends nothing and records nothing.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/transfer.h"

namespace pavrix {

inline constexpr qint64 kTransferLogLimit = 1024 * 1024;

// "poll", "clock", ..., "scroll"; "status" only in older logs.
const char* TransferKindText(TransferKind kind);
std::optional<TransferKind> TransferKindFromText(std::string_view text);
// "ok", "failed", "refused", "cancelled".
const char* TransferResultText(TransferResult result);
std::optional<TransferResult> TransferResultFromText(std::string_view text);

struct TransferRecord {
    // When it ended; read back with the UTC offset it was written with.
    QDateTime time;
    int display = -1;  // -1: none chosen
    QString address;
    TransferKind kind = TransferKind::Poll;
    QString item;
    int attempts = 0;
    TransferResult result = TransferResult::Failed;
    double seconds = 0;
    QString message;
    QString detail;
    QString name;  // the display's name when it was recorded; empty: none

    bool operator==(const TransferRecord&) const = default;
};

// A backslash, tab, CR and LF as \\, \t, \r and \n; any other control
// character as \xHH.
std::string EscapeLogField(std::string_view text);
// None for a lone backslash, an unknown escape or \x without two hex digits.
std::optional<std::string> UnescapeLogField(std::string_view text);

// The record's line, LF included. Text fields are cut to a bounded length.
std::string FormatTransferRecord(const TransferRecord& record);
// The record of one line (without its LF); none for a damaged line.
std::optional<TransferRecord> ParseTransferRecord(std::string_view line);

// pavrix-transfers.log in the folder of SettingsFilePath().
QString TransferLogPath();

// Opens the process's descriptor of the log at `logPath` now, when it is not
// open yet, so that a record can be written when the transfers that follow
// have taken every other descriptor. Says nothing: an append tells.
void PrepareTransferLog(const QString& logPath = TransferLogPath());
// The previous file: the log's path and ".1".
QString PreviousTransferLogPath(const QString& logPath);

// Appends the record to the log at `logPath`, rotating it first when the
// append would take it past `limit` bytes. False when it could not be
// written (said once, see above). The log's folder is never created.
bool AppendTransferRecord(const TransferRecord& record, const QString& logPath = TransferLogPath(),
                          qint64 limit = kTransferLogLimit);

// The latest `count` records of the lines of `bytes`, newest first; what
// follows the last LF is not read.
std::vector<TransferRecord> TransferRecordsNewestFirst(std::string_view bytes, std::size_t count);

// The latest `count` records of the log and its previous file, newest first.
// Reads at most the last `limit` bytes (and a line's slack) of each file.
std::vector<TransferRecord> ReadTransferLog(std::size_t count,
                                            const QString& logPath = TransferLogPath(),
                                            qint64 limit = kTransferLogLimit);

}  // namespace pavrix
