// The schedule file reader and writer, and the schedule download's plan and frame.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "link/link_frames.h"
#include "schedules/schedule_file.h"
#include "schedules/schedule_transmission.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsBytes(data, size);
    Schedule schedule;
    MsgFileList msgFiles;
    const Schedule emptySchedule = schedule;
    const bool read = ParseSchFileText(bytes, schedule, msgFiles);
    if (!read) {
        PAVRIX_REQUIRE(schedule == emptySchedule);
    } else {
        // What was read writes to a file that reads back to the same schedule,
        // but for the blanks around the hour and minute, which the writer
        // removes and the reader keeps: written again, it gives the same bytes.
        const std::string written = SchFileText(schedule);
        Schedule again;
        MsgFileList againFiles;
        PAVRIX_REQUIRE(ParseSchFileText(written, again, againFiles));
        PAVRIX_REQUIRE(SchFileText(again) == written);
        PAVRIX_REQUIRE(again.WeekIndex == schedule.WeekIndex && again.Rows == schedule.Rows &&
                       again.Columns == schedule.Columns);
        PAVRIX_REQUIRE(again.Entries.size() == schedule.Entries.size());
        // A CR inside a hand-edited path is written as one line: two paths may become one.
        PAVRIX_REQUIRE(againFiles.size() <= msgFiles.size());
        for (std::size_t i = 0; i < again.Entries.size(); ++i) {
            PAVRIX_REQUIRE(again.Entries[i].DelaySeconds == schedule.Entries[i].DelaySeconds);
            PAVRIX_REQUIRE(again.Entries[i].MsgFile.size() == kMsgFileWidth);
            PAVRIX_REQUIRE(again.Entries[i].FeatureName.size() == kFeatureNameWidth);
        }
    }
    if (const std::optional<SchedulePlan> plan = ReadSchedulePlan(bytes)) {
        PAVRIX_REQUIRE(plan->msgFiles.size() <= 26);
        for (const SchedulePlan::Item& item : plan->items) {
            PAVRIX_REQUIRE(item.file >= 0 && std::size_t(item.file) < plan->msgFiles.size());
        }
        const std::string frame = ScheduleFrame(16, ScheduleBlock{'J', 109}, *plan);
        PAVRIX_REQUIRE(frame.starts_with(AddressPrefix(16) + "<TJ>"));
        PAVRIX_REQUIRE(frame.ends_with(kFrameEnd));
        // CR LF only at the end: a blank in place of a line break inside a field.
        PAVRIX_REQUIRE(frame.find('\n') == frame.size() - 1);
    }
    return 0;
}
