// A schedule download to one display, as a transfer: the checks of the Send
// Schedule dialog, the link, the pages and the schedule frame, the result.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "transfer/transfer.h"

namespace pavrix {

// The dimension that the schedule file's header gives.
struct ScheduleDimension {
    std::int16_t rows = 0;
    std::int16_t columns = 0;
};

class ScheduleTransfer : public Transfer {
    Q_OBJECT
public:
    // The schedule file at `path` into the schedule `scheduleNumber` (A to J)
    // of the display of the display-ID list entry `entry` (empty: none is
    // selected). `dimension` is what the window read from the file's header
    // when it was chosen; without it the header is read here.
    ScheduleTransfer(std::unique_ptr<AsyncLink> link, QString path, std::string entry,
                     std::string scheduleNumber, std::optional<ScheduleDimension> dimension,
                     QObject* parent = nullptr);

protected:
    Task<TransferResult> Run() override;

private:
    // The operator's message of the first check that refuses the download
    // (translated), else empty.
    QString Refusal() const;
    Task<TransferResult> Download();

    QString m_path;
    std::string m_entry;
    std::string m_scheduleNumber;
    std::optional<ScheduleDimension> m_dimension;
};

}  // namespace pavrix
