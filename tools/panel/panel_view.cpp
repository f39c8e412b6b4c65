#include "tools/panel/panel_view.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ratio>

#include "pages/char_canvas.h"
#include "platform/code_page.h"

namespace pavrix {

namespace {

using std::chrono::milliseconds;

constexpr std::array<const char*, 12> kMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The editor's line area is this much wider than its cells.
constexpr int kLineAreaMargin = 5;
// The dot-columns of a cell, as LineCapacity counts them.
constexpr int kColumnsPerCell = 5;
// The frame around a graphic: no LED colour, so that it reads as a stand-in.
const QColor kGraphicMarker(200, 200, 200);

struct Attributes {
    char size = 'A';
    char color = 'A';
    char blink = 'N';
};

void AppendCell(PanelRow& row, char character, const Attributes& current, bool graphic) {
    row.cells.Text += character;
    row.cells.SizeCodes += current.size;
    row.cells.ColorCodes += current.color;
    row.cells.BlinkFlags += current.blink;
    row.graphic.push_back(graphic);
}

void AppendText(PanelRow& row, std::string_view text, const Attributes& current) {
    for (const char c : text) {
        AppendCell(row, c, current, false);
    }
}

// Applies a size-and-blink or colour tag at the front of rest and returns its
// length; 0 when rest does not start with one.
std::size_t TakeAttributeTag(std::string_view rest, Attributes& current) {
    if (rest.size() < 4 || rest[0] != '<' || rest[3] != '>') {
        return 0;
    }
    const char letter = rest[2];
    if (rest[1] == 'S' && letter >= 'A' && letter <= 'H') {
        // E to H are the sizes A to D, blinking.
        current.size = static_cast<char>('A' + (letter - 'A') % 4);
        current.blink = letter >= 'E' ? 'B' : 'N';
        return 4;
    }
    if (rest[1] == 'C' && letter >= 'A' && letter <= 'P') {
        current.color = letter;
        return 4;
    }
    return 0;
}

// Adds the cells of the date, time or graphic field at the front of rest and
// returns its length; 0 when rest does not start with one.
std::size_t TakeFieldTag(std::string_view rest, const ClockFields& clock, const Attributes& current,
                         PanelRow& row) {
    if (rest.size() >= 4 && rest[0] == '<' && rest[3] == '>') {
        if (rest.starts_with("<DD>")) {
            AppendText(row, clock.date, current);
            return 4;
        }
        if (rest.starts_with("<DT>")) {
            AppendText(row, clock.time, current);
            return 4;
        }
        if (rest[1] == 'G') {
            AppendCell(row, rest[2], current, true);
            return 4;
        }
    }
    // What the controller sends for a graphic field without a letter.
    if (rest.starts_with("<G>")) {
        AppendCell(row, ' ', current, true);
        return 3;
    }
    return 0;
}

// The cells of a content: takeTag(rest, current, row) applies the tag at the
// front of rest and returns its length, 0 for a character.
template <typename TakeTag>
PanelRow ParseCells(std::string_view content, TakeTag takeTag) {
    PanelRow row;
    Attributes current;
    while (!content.empty()) {
        std::size_t taken = takeTag(content, current, row);
        if (taken == 0) {
            AppendCell(row, content.front(), current, false);
            taken = 1;
        }
        content.remove_prefix(taken);
    }
    return row;
}

std::size_t RowCapacity(const PanelSize& size) {
    return static_cast<std::size_t>(std::max(LineCapacity(size.columns), 0));
}

PanelRow CutToCapacity(PanelRow row, std::size_t capacity) {
    if (row.cells.size() > capacity) {
        row.cells.Text.resize(capacity);
        row.cells.SizeCodes.resize(capacity);
        row.cells.ColorCodes.resize(capacity);
        row.cells.BlinkFlags.resize(capacity);
        row.graphic.resize(capacity);
    }
    return row;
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

milliseconds StepLength(const ScheduleStep& step) {
    return std::chrono::seconds(std::max(step.delay, 1));
}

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

// Scrolling steps on one grid for every row and panel, so that rows that
// scroll at once move together and the window draws once a step.
using ScrollSteps = std::chrono::duration<std::int64_t, std::ratio<kScrollStepMs, 1000>>;

std::int64_t ScrollStepAt(std::chrono::steady_clock::time_point moment) {
    return std::chrono::floor<ScrollSteps>(moment.time_since_epoch()).count();
}

// Dot-columns: the track of a content runs from the row's right edge until its
// last column has left at the left edge. Content that cannot show stands still.
int ScrollOffset(std::size_t capacity, std::size_t length, std::int64_t steps) {
    const auto width = static_cast<std::int64_t>(capacity) * kColumnsPerCell;
    const auto loop = width + static_cast<std::int64_t>(length) * kColumnsPerCell;
    if (width == 0 || length == 0) {
        return static_cast<int>(width);
    }
    return static_cast<int>(width - std::max<std::int64_t>(steps, 0) % loop);
}

// The scrolling rows that lie on the panel, parsed.
std::vector<ScrollingRow> ScrollingRows(const DisplayPanel& panel, const PanelSize& size,
                                        std::chrono::steady_clock::time_point now) {
    std::vector<ScrollingRow> rows;
    for (const auto& [row, since] : panel.scrollingSince) {
        const auto content = panel.scrollRows.find(row);
        if (row < 1 || row > size.rows || content == panel.scrollRows.end()) {
            continue;
        }
        ScrollingRow scrolling{row, ParseScrollContent(content->second), 0};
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

int FloorDiv(int value, int divisor) {
    return value / divisor - (value % divisor != 0 && value < 0 ? 1 : 0);
}

int CellX(std::size_t position) { return static_cast<int>(position) * kCellWidth + 1; }

// The line area of a row, its cells from position `first` on drawn from the left edge.
QImage RenderRow(const PanelRow& row, int width, BlinkPhase phase, std::size_t first = 0) {
    QImage area(width, kCellHeight, QImage::Format_RGB32);
    QPainter painter(&area);
    painter.setFont(CanvasFont());
    painter.setBackground(CanvasBackground());
    DrawLineCells(painter, row.cells, width, first);
    std::size_t end = first;
    while (end < row.cells.size() && CellX(end - first) < width) {
        ++end;
    }
    const auto blank = [&](std::size_t i) {
        return phase == BlinkPhase::Off && row.cells.BlinkFlags[i] == 'B';
    };
    for (std::size_t i = first; i < end; ++i) {
        // The editors' way of hiding a blinking character.
        if (blank(i)) {
            DrawCharCell(painter, 'Q', 'A', " ", static_cast<std::int16_t>(CellX(i - first)), 0);
        }
    }
    painter.setPen(kGraphicMarker);
    painter.setBrush(Qt::NoBrush);
    for (std::size_t i = first; i < end; ++i) {
        if (row.graphic[i] && !blank(i)) {
            painter.drawRect(CellX(i - first) - 1, 0, kCellWidth - 1, kCellHeight - 1);
        }
    }
    return area;
}

// The cells that reach into the row, drawn as a page line from the first of
// them and moved to where the offset puts them.
QImage RenderScrollingRow(const ScrollingRow& scrolling, std::size_t capacity, int width,
                          BlinkPhase phase) {
    QImage area(width, kCellHeight, QImage::Format_RGB32);
    area.fill(CanvasBackground());
    // The pixels of an offset, the cells' left edge at 0.
    const int left = FloorDiv(scrolling.offset * kCellWidth, kColumnsPerCell);
    const auto first = static_cast<std::size_t>(left >= 0 ? 0 : -left / kCellWidth);
    const auto cellsWidth = static_cast<int>(capacity) * kCellWidth;
    if (first >= scrolling.content.cells.size() || left >= cellsWidth) {
        return area;
    }
    QPainter painter(&area);
    painter.setClipRect(0, 0, CellX(capacity), kCellHeight);
    painter.drawImage(left + static_cast<int>(first) * kCellWidth, 0,
                      RenderRow(scrolling.content, cellsWidth + 2 * kCellWidth, phase, first));
    return area;
}

}  // namespace

ClockFields ClockFieldsAt(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    char dateText[32];
    std::snprintf(dateText, sizeof dateText, "%02d %s %04d", date.day(),
                  kMonthNames[static_cast<std::size_t>(std::clamp(date.month(), 1, 12) - 1)],
                  date.year());
    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "%02d:%02d", time.hour(), time.minute());
    return {dateText, timeText};
}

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
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - panel.clockSetAt).count();
    return set.addMSecs(std::max<qint64>(elapsed, 0));
}

PanelRow ParsePanelContent(std::string_view content, const ClockFields& clock) {
    return ParseCells(content, [&](std::string_view rest, Attributes& current, PanelRow& row) {
        const std::size_t taken = TakeAttributeTag(rest, current);
        return taken != 0 ? taken : TakeFieldTag(rest, clock, current, row);
    });
}

PanelRow ParseScrollContent(std::string_view content) {
    return ParseCells(content, [](std::string_view rest, Attributes& current, PanelRow&) {
        return TakeAttributeTag(rest, current);
    });
}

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
        return row.cells.BlinkFlags.find('B') != std::string::npos;
    };
    return std::any_of(rows.begin(), rows.end(), blinks) ||
           std::any_of(scrolling.begin(), scrolling.end(),
                       [&](const ScrollingRow& row) { return blinks(row.content); });
}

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
    for (std::size_t i = 0;; ++i) {
        stepEnd += lengths[i];
        if (elapsed < stepEnd) {
            return ScheduleMoment{i, start + stepEnd};
        }
    }
}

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
    if (const PanelSchedule* schedule = PlayingSchedule(panel)) {
        screen.shows = PanelShows::Schedule;
        screen.schedule.letter = *panel.playingSchedule;
        if (const auto moment = ScheduleMomentAt(*schedule, panel.scheduleSetAt, now)) {
            const ScheduleStep& step = schedule->steps[moment->step];
            screen.schedule.hasSteps = true;
            screen.schedule.page = step.page;
            screen.schedule.delay = step.delay;
            screen.schedule.feature = step.feature;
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
    const bool moving =
        RowCapacity(size) > 0 && std::any_of(rows.begin(), rows.end(), [](const ScrollingRow& row) {
            return !row.content.cells.Text.empty();
        });
    if (moving) {
        const std::chrono::steady_clock::time_point step(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                ScrollSteps(ScrollStepAt(now) + 1)));
        next = next ? std::min(*next, step) : step;
    }
    return next;
}

QImage RenderPanelScreen(const PanelScreen& screen, const PanelSize& size, BlinkPhase phase) {
    const int width = std::max(LineCapacity(size.columns), 0) * kCellWidth + kLineAreaMargin;
    const int rows = std::max(size.rows, 1);
    QImage image(width, rows * kCellHeight, QImage::Format_RGB32);
    image.fill(CanvasBackground());
    QPainter painter(&image);
    const int drawn = std::min(rows, static_cast<int>(screen.rows.size()));
    for (int r = 0; r < drawn; ++r) {
        painter.drawImage(0, r * kCellHeight,
                          RenderRow(screen.rows[static_cast<std::size_t>(r)], width, phase));
    }
    for (const ScrollingRow& scrolling : screen.scrolling) {
        if (scrolling.row >= 1 && scrolling.row <= drawn) {
            painter.drawImage(0, (scrolling.row - 1) * kCellHeight,
                              RenderScrollingRow(scrolling, RowCapacity(size), width, phase));
        }
    }
    return image;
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
        shown = QStringLiteral("no page");
    }
    if (!screen.scrolling.empty()) {
        // A semicolon: the schedule's own parts are separated by commas.
        shown +=
            (shown.isEmpty() ? QString() : QStringLiteral("; ")) + ScrollCaption(screen.scrolling);
    }
    return QStringLiteral("display %1: ").arg(displayId) + shown;
}

}  // namespace pavrix
