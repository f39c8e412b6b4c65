// The page download: one line frame per page line, five attempts per line.
#pragma once

#include <QSerialPort>
#include <QString>
#include <QTcpSocket>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "link/async_link.h"
#include "link/transfer_task.h"
#include "link/transfer_timer.h"
#include "pages/message_file.h"

namespace pavrix {

// Where a transmission writes its progress: the status label of its dialog.
using SendStatus = std::function<void(const QString&)>;

// The frames of the page being sent, one slot per page line; each transfer has its own.
using PageFrameStore = std::array<std::string, kPageLineCount>;

// Removes every "<C" + one character + ">"; a tag formed only by a removal stays.
std::string StripColorTags(std::string_view text);

// The date, time and graphic fields of a line record turned into panel tags.
std::string ReplacePageFields(std::string_view record);

// The frame of one line record (line tag first), its fields replaced first:
// address, line tag, page tag, content, a blank, CR LF. A mono display gets no
// colour tags and no blanks around its content.
std::string PageLineFrame(int displayId, std::string_view record, std::string_view page, bool mono);

// Why the message file makes no frames for the page of the display, for the
// operator: "it is larger than 1 MiB", "line 2 holds a control character
// (\x00) at column 16, which would split its frame"; empty when it makes them.
QString MsgFileFramesRefusal(const QString& path, int displayId, const std::string& page,
                             std::int16_t rows, std::int16_t columns);

// Downloads the message file into the page over an open link. False, with
// nothing sent, for a file that is short, has a wrong header or another
// dimension than rows x columns, more than 12 rows or fewer records than rows;
// false when a line is not acknowledged after five attempts. Every frame is
// built into `store` before the first is sent; `failedLine` names the line
// that was not acknowledged (0: none).
Task<bool> SendMsgFile(AsyncLink& link, SendStatus status, QString path, int displayId,
                       std::string page, std::int16_t rows, std::int16_t columns,
                       PageFrameStore& store, int* failedLine = nullptr);

}  // namespace pavrix
