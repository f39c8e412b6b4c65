/*
 * Turns the recorded state of a panel and a moment in time into what the panel shows: a
 * PanelScreen of parsed rows, then a caption and an LED picture made from it. ComposePanelScreen
 * picks the playing schedule's step or else a page, fills the rows from it and lays the scrolling
 * rows over them. NextScreenChange applies the same schedule and scroll arithmetic to find when to
 * compose again, so the two must stay in step. Nothing is stored between calls: time comes in as
 * `now`, and equal input gives an equal screen, which callers can compare to skip drawing.
 */
#include "tools/panel/panel_view.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>

#include "pages/dot_matrix.h"
#include "pages/led_board.h"
#include "platform/code_page.h"

namespace pavrix {

namespace {

using std::chrono::milliseconds;

std::size_t RowCapacity(const PanelSize& size) {
    // Clamped before the cast, because a negative capacity would become a huge unsigned number.
    return static_cast<std::size_t>(std::max(LineCapacity(size.columns), 0));
}

// The panels' names of the display features, by letter.
constexpr std::array<std::pair<char, std::string_view>, 8> kFeatureNames = {{
    {'A', "Appear"},
    {'B', "Flip"},
    {'C', "Open"},
    {'D', "Wipe Right"},
    {'E', "Wipe Left"},
    {'F', "Fall"},
    {'G', "Slide"},
    {'H', "Shift"},
}};

// The minimum of one second also keeps the loop in ScheduleMomentAt from having length zero, which
// it divides by.
milliseconds StepLength(const ScheduleStep& step) {
    return std::chrono::seconds(std::max(step.delay, 1));
}

// Null both when no schedule plays and when the letter names a schedule the panel does not hold;
// ComposePanelScreen then falls back to a page. The pointer leads into the panel's own map, so it
// is good only while that entry stays.
const PanelSchedule* PlayingSchedule(const DisplayPanel& panel) {
    if (!panel.playingSchedule) {
        return nullptr;
    }
    const auto found = panel.schedules.find(*panel.playingSchedule);
    return found == panel.schedules.end() ? nullptr : &found->second;
}

// The lines of the page, each in its row; rows of lines the page lacks stay empty.
void FillRows(PanelScreen& screen, const DisplayPanel& panel, int pageNumber, const PanelSize& size,
              const ClockFields& clock) {
    const auto page = panel.pages.find(pageNumber);
    if (page == panel.pages.end()) {
        return;  // a page that holds nothing (yet)
    }
    const std::size_t capacity = RowCapacity(size);
    for (const auto& [line, content] : page->second) {
        if (line >= 1 && line <= size.rows) {
            screen.rows[static_cast<std::size_t>(line - 1)] =
                CutToCapacity(ParsePanelContent(content, clock), capacity);
        }
    }
}

// The delay is printed as the frame gave it: a step of delay 0 reads "0 s" although it shows for
// one second.
QString ScheduleCaption(const ShownStep& shown) {
    const QString schedule = QStringLiteral("schedule ") + QLatin1Char(shown.letter);
    if (!shown.hasSteps) {
        return schedule + QStringLiteral(", no pages");
    }
    // The feature letter is a byte of the frame.
    return schedule + QStringLiteral(", page ") + QString::number(shown.page) +
           (shown.pageHeld ? QString() : QStringLiteral(" (not on the panel)")) +
           QStringLiteral(", ") + FromCp1252(FeatureName(shown.feature)) + QStringLiteral(", ") +
           QString::number(shown.delay) + QStringLiteral(" s");
}

// The scrolling rows that lie on the panel, parsed.
std::vector<ScrollingRow> ScrollingRows(const DisplayPanel& panel, const PanelSize& size,
                                        std::chrono::steady_clock::time_point now) {
    std::vector<ScrollingRow> rows;
    for (const auto& [row, since] : panel.scrollingSince) {
        const auto content = panel.scrollRows.find(row);
        // ComposePanelScreen indexes its rows with these numbers unchecked and relies on this test
        // to keep them within the panel.
        if (row < 1 || row > size.rows || content == panel.scrollRows.end()) {
            continue;
        }
        // The offset starts as 0 and is set next, because it depends on the width of the content
        // just parsed.
        ScrollingRow scrolling{row, ParseScrollContent(content->second), 0};
        // Both moments become step numbers before they are subtracted, so rows that arrived at
        // different times still move on the same ticks, the ones NextScreenChange waits for.
        scrolling.offset = ScrollOffset(RowCapacity(size), scrolling.content.cells.size(),
                                        ScrollStepAt(now) - ScrollStepAt(since));
        rows.push_back(std::move(scrolling));
    }
    return rows;
}

QString ScrollCaption(const std::vector<ScrollingRow>& rows) {
    QStringList numbers;
    for (const ScrollingRow& row : rows) {
        numbers.append(QString::number(row.row));
    }
    return (rows.size() == 1 ? QStringLiteral("scrolling row ")
                             : QStringLiteral("scrolling rows ")) +
           numbers.join(QStringLiteral(", "));
}

}  // namespace

std::optional<QDateTime> PanelClockTime(const DisplayPanel& panel,
                                        std::chrono::steady_clock::time_point now) {
    if (!panel.clock) {
        return std::nullopt;
    }
    const PanelClock& clock = *panel.clock;
    // Kept in UTC so that running on never meets a daylight-saving jump.
    const QDateTime set(QDate(clock.year, clock.month, clock.day),
                        QTime(clock.hour, clock.minute, clock.second), Qt::UTC);
    if (!set.isValid()) {
        return std::nullopt;
    }
    // A clock set to 23:59:50 and asked 15 seconds later gives 00:00:05 of the next day. A `now`
    // before the frame counts as no time elapsed, so the clock never runs backwards from its set
    // time.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - panel.clockSetAt).count();
    return set.addMSecs(std::max<qint64>(elapsed, 0));
}

// The page chosen need not be among the pages the panel holds; FillRows then leaves the rows
// empty.
std::optional<ShownPage> ChoosePage(const DisplayPanel& panel) {
    if (panel.runningPage) {
        return ShownPage{*panel.runningPage, true};
    }
    if (panel.lastWrittenPage) {
        return ShownPage{*panel.lastWrittenPage, false};
    }
    return std::nullopt;
}

bool PanelScreen::HasBlinking() const {
    const auto blinks = [](const PanelRow& row) {
        // The whole content is searched, so a scrolling row counts as blinking even while its
        // blinking cells are outside the visible part.
        return row.cells.BlinkFlags.find('B') != std::string::npos;
    };
    return std::any_of(rows.begin(), rows.end(), blinks) ||
           std::any_of(scrolling.begin(), scrolling.end(),
                       [&](const ScrollingRow& row) { return blinks(row.content); });
}

// Takes whole loops off the elapsed time, then walks the step ends until one lies ahead. With
// delays 5, 0 and 3 the lengths are 5, 1 and 3 s and the loop 9 s. At 14.5 s the current loop
// began at 9 s, and the steps end at 14, 15 and 18 s, so step 1 shows and the next change is at
// start + 15 s.
std::optional<ScheduleMoment> ScheduleMomentAt(const PanelSchedule& schedule,
                                               std::chrono::steady_clock::time_point start,
                                               std::chrono::steady_clock::time_point now) {
    if (schedule.steps.empty()) {
        return std::nullopt;
    }
    std::vector<milliseconds> lengths;
    milliseconds loop{0};
    for (const ScheduleStep& step : schedule.steps) {
        lengths.push_back(StepLength(step));
        loop += lengths.back();
    }
    const milliseconds elapsed =
        std::max(std::chrono::duration_cast<milliseconds>(now - start), milliseconds{0});
    const milliseconds loopStart = elapsed - elapsed % loop;
    milliseconds stepEnd = loopStart;
    // Needs no bound: the remainder is less than the loop, so the last step's end is always later
    // than `elapsed`. A moment exactly on a step's end belongs to the following step.
    for (std::size_t i = 0;; ++i) {
        stepEnd += lengths[i];
        if (elapsed < stepEnd) {
            return ScheduleMoment{i, start + stepEnd};
        }
    }
}

// The letter is matched by case, so 'a' gives "feature a" and not "Appear".
std::string FeatureName(char feature) {
    const auto known = std::find_if(kFeatureNames.begin(), kFeatureNames.end(),
                                    [&](const auto& entry) { return entry.first == feature; });
    return known != kFeatureNames.end() ? std::string(known->second)
                                        : std::string("feature ") + feature;
}

PanelScreen ComposePanelScreen(const DisplayPanel& panel, const PanelSize& size,
                               const ClockFields& clock,
                               std::chrono::steady_clock::time_point now) {
    PanelScreen screen;
    screen.rows.resize(static_cast<std::size_t>(std::max(size.rows, 0)));
    std::optional<int> page;
    // A schedule that plays hides the page even when it has no steps: `page` then stays unset and
    // the rows blank, with no fallback to ChoosePage.
    if (const PanelSchedule* schedule = PlayingSchedule(panel)) {
        screen.shows = PanelShows::Schedule;
        screen.schedule.letter = *panel.playingSchedule;
        if (const auto moment = ScheduleMomentAt(*schedule, panel.scheduleSetAt, now)) {
            const ScheduleStep& step = schedule->steps[moment->step];
            screen.schedule.hasSteps = true;
            screen.schedule.page = step.page;
            screen.schedule.delay = step.delay;
            screen.schedule.feature = step.feature;
            // Recorded for the caption only; a step whose page is not held still takes its turn,
            // with empty rows.
            screen.schedule.pageHeld = panel.pages.contains(step.page);
            page = step.page;
        }
    } else if (const auto shown = ChoosePage(panel)) {
        screen.shows = PanelShows::Page;
        screen.page = *shown;
        page = shown->page;
    }
    if (page) {
        FillRows(screen, panel, *page, size, clock);
    }
    screen.scrolling = ScrollingRows(panel, size, now);
    // Must follow FillRows. Clearing the row keeps the page's line from being drawn beneath the
    // scrolling content.
    for (const ScrollingRow& scrolling : screen.scrolling) {
        screen.rows[static_cast<std::size_t>(scrolling.row - 1)] = PanelRow{};
    }
    return screen;
}

std::optional<std::chrono::steady_clock::time_point> NextScreenChange(
    const DisplayPanel& panel, const PanelSize& size, std::chrono::steady_clock::time_point now) {
    std::optional<std::chrono::steady_clock::time_point> next;
    if (const PanelSchedule* schedule = PlayingSchedule(panel)) {
        if (const auto moment = ScheduleMomentAt(*schedule, panel.scheduleSetAt, now)) {
            next = moment->nextChange;
        }
    }
    const auto rows = ScrollingRows(panel, size, now);
    // A row without text, or a panel too narrow for a single cell, would look the same after each
    // step, so neither asks for a wake-up.
    const bool moving =
        RowCapacity(size) > 0 && std::any_of(rows.begin(), rows.end(), [](const ScrollingRow& row) {
            return !row.content.cells.Text.empty();
        });
    if (moving) {
        // Steps are numbered from the steady clock's epoch, so the start of the next number is the
        // moment at which the offsets from ScrollingRows change.
        const std::chrono::steady_clock::time_point step(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                ScrollSteps(ScrollStepAt(now) + 1)));
        next = next ? std::min(*next, step) : step;
    }
    return next;
}

QImage RenderPanelScreen(const PanelScreen& screen, const PanelSize& size, BlinkPhase phase) {
    // At least one text row is drawn, so a panel size without rows still gives a picture of one
    // dark row.
    const int rows = std::max(size.rows, 1);
    DotMatrix dots(std::max(size.columns, 0), rows * kDotRowsPerLine);
    // The screen may hold fewer rows than the size asks for; the rest stay dark, and scrolling
    // rows past this limit are skipped.
    const int drawn = std::min(rows, static_cast<int>(screen.rows.size()));
    for (int r = 0; r < drawn; ++r) {
        PutRowDots(dots, screen.rows[static_cast<std::size_t>(r)], 0, r * kDotRowsPerLine, phase);
    }
    for (const ScrollingRow& scrolling : screen.scrolling) {
        if (scrolling.row >= 1 && scrolling.row <= drawn) {
            PutRowDots(dots, scrolling.content, scrolling.offset,
                       (scrolling.row - 1) * kDotRowsPerLine, phase);
        }
    }
    return DrawLedBoard(dots);
}

QString PanelCaption(int displayId, const PanelScreen& screen) {
    QString shown;
    if (screen.shows == PanelShows::Schedule) {
        shown = ScheduleCaption(screen.schedule);
    } else if (screen.shows == PanelShows::Page) {
        shown = QStringLiteral("page %1 (%2)")
                    .arg(screen.page.page)
                    .arg(screen.page.running ? QStringLiteral("running")
                                             : QStringLiteral("last written"));
    } else if (screen.scrolling.empty()) {
        // Said only when nothing scrolls either; with scrolling rows alone, `shown` stays empty
        // and the caption begins with them, without a semicolon.
        shown = QStringLiteral("no page");
    }
    if (!screen.scrolling.empty()) {
        // A semicolon: the schedule's own parts are separated by commas.
        shown +=
            (shown.isEmpty() ? QString() : QStringLiteral("; ")) + ScrollCaption(screen.scrolling);
    }
    // The ID is filled in before the rest is appended, so a percent sign in that text could not be
    // taken for a place marker.
    return QStringLiteral("display %1: ").arg(displayId) + shown;
}

}  // namespace pavrix
