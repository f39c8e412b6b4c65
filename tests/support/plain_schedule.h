// A schedule file for tests: every day at every minute, entry k shows pages[k]
// for k + 5 seconds with Appear.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "schedules/schedule_file.h"

namespace pavrix::testing {

inline FileError WritePlainSchedule(const QString& path, std::int16_t rows, std::int16_t columns,
                                    const QStringList& pages) {
    Schedule schedule;
    schedule.HourText = "**";
    schedule.MinuteText = "**";
    schedule.Rows = rows;
    schedule.Columns = columns;
    for (const QString& page : pages) {
        schedule.Entries.push_back(MakeScheduleEntry(
            page.toStdString(), std::int16_t(5 + schedule.Entries.size()), "Appear"));
    }
    return WriteSchFile(schedule, path);
}

}  // namespace pavrix::testing
