// A scrolling message to one row of one display, as a transfer: the checks
// of the Send Scrolling Message dialog, the serial link, the frame, the result.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "pages/page_send_checks.h"
#include "transfer/transfer.h"

namespace pavrix {

class ShiftTransfer : public Transfer {
    Q_OBJECT
public:
    // Where the file comes from: one that the window's Browse has checked,
    // or one that nobody has looked at yet (the command line), whose header
    // and content line are checked after the row.
    enum class FileSource { Browsed, Unchecked };

    // The scrolling file at `path` to the row that `rowText` names on the
    // display of the display-ID list entry `entry` (empty: none is selected).
    // Scrolling messages go over the serial link whatever the send mode says.
    ShiftTransfer(std::unique_ptr<AsyncLink> link, QString path, std::string entry,
                  std::string rowText, FileSource source, QObject* parent = nullptr);

signals:
    // Every check has passed: the link opens next.
    void checksPassed();

protected:
    Task<TransferResult> Run() override;

private:
    // The first check that refuses the message, in the dialog's order, as
    // the operator's message; none when every one passes.
    std::optional<TransferMessage> Refusal(const PageDestination& destination,
                                           std::optional<std::int16_t> row) const;
    // The file is there, and one that Browse took can still be read.
    std::optional<TransferMessage> FileRefusal() const;
    // A display is selected and the row is one of its rows.
    std::optional<TransferMessage> TargetRefusal(const PageDestination& destination,
                                                 std::optional<std::int16_t> row) const;
    // The file holds a content line that goes into one frame.
    std::optional<TransferMessage> ContentRefusal() const;
    // Sends the open serial link the frame, tells how it went and closes it.
    Task<TransferResult> Download(int displayId, std::int16_t row);

    QString m_path;
    std::string m_entry;
    std::string m_rowText;
    FileSource m_source;
};

}  // namespace pavrix
