// A command (or poll) to one display, as a transfer.
#pragma once

#include <QDateTime>
#include <functional>
#include <optional>
#include <string>

#include "link/commands.h"
#include "transfer/transfer.h"

namespace pavrix {

class CommandTransfer : public Transfer {
    Q_OBJECT
public:
    // Asks the operator for the page of Delete Page and Run page, as a step
    // of the transfer (with its link open); none: the command is not sent.
    using AskPage = std::function<Task<std::optional<std::string>>()>;

    // `row` is the position in the command list; `entry` the display-ID list entry.
    CommandTransfer(std::unique_ptr<AsyncLink> link, std::string entry, int row, AskPage askPage,
                    QObject* parent = nullptr);

    // The pause between the end of the command and the link's close.
    static constexpr int kPauseBeforeCloseMs = 300;

    // The answer of a page known before the transfer starts.
    static AskPage KnownPage(std::optional<std::string> page);

protected:
    Task<TransferResult> Run() override;

private:
    std::string m_entry;
    int m_row;
    AskPage m_askPage;
};

}  // namespace pavrix
