// What a played panel shows: its rows as character cells, and as a picture of
// its LEDs.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/dot_matrix.h"
#include "pages/message_file.h"
#include "pages/panel_content.h"
#include "tools/panel/panel_options.h"
#include "tools/panel/panel_state.h"

namespace pavrix {

// The panel's own clock: the time of its last clock frame, run on by the real
// time since that frame came. None before any clock frame, and none for a clock
// frame that names no real date or time.
std::optional<QDateTime> PanelClockTime(const DisplayPanel& panel,
                                        std::chrono::steady_clock::time_point now);

// Which page a panel shows: the one it was last told to run, else the one last written.
struct ShownPage {
    int page = 0;
    bool running = false;
    bool operator==(const ShownPage&) const = default;
};

std::optional<ShownPage> ChoosePage(const DisplayPanel& panel);

// Where the loop of a playing schedule stands at a moment.
struct ScheduleMoment {
    std::size_t step = 0;                              // into the schedule's steps
    std::chrono::steady_clock::time_point nextChange;  // when the step after it begins
};

// The steps follow each other from `start` on, each for its delay in seconds
// but at least one second, so that a step of delay 0 is not lost unseen; after
// the last the first comes again. Before `start` the first step shows. None
// for a schedule without steps.
std::optional<ScheduleMoment> ScheduleMomentAt(const PanelSchedule& schedule,
                                               std::chrono::steady_clock::time_point start,
                                               std::chrono::steady_clock::time_point now);

// "Appear" for A ... "Shift" for H, "feature X" for any other letter X.
std::string FeatureName(char feature);

// The step of a schedule that a panel shows.
struct ShownStep {
    char letter = 0;        // the schedule
    bool hasSteps = false;  // false: a schedule without steps shows nothing
    // The step shown, when the schedule has steps.
    int page = 0;
    int delay = 0;  // seconds, as the frame gave it
    char feature = 'A';
    bool pageHeld = false;  // the panel holds the page

    bool operator==(const ShownStep&) const = default;
};

// A row that scrolls over what the panel shows: its content enters at the
// row's right edge, leaves at its left and then enters again.
struct ScrollingRow {
    int row = 0;       // the panel row, from 1
    PanelRow content;  // the whole content, however long
    // Dot-columns from the row's left edge to the content's: the row's width
    // when the frame comes, one less each step, down to minus the content's
    // width, then the row's width again.
    int offset = 0;

    bool operator==(const ScrollingRow&) const = default;
};

// The kinds of content a panel can be showing.
enum class PanelShows {
    Nothing,
    Page,
    Schedule,
};

struct PanelScreen {
    PanelShows shows = PanelShows::Nothing;
    ShownPage page;              // when showing a page
    ShownStep schedule;          // when showing a schedule
    std::vector<PanelRow> rows;  // one per panel row, cut to what a row holds
    // In row order; the rows they scroll in stay empty above.
    std::vector<ScrollingRow> scrolling;

    bool HasBlinking() const;
    bool operator==(const PanelScreen&) const = default;
};

// What the panel of that size shows at `now`, with `clock` in its date and time
// fields: the schedule it plays, else the page that ChoosePage gives, and over
// it the rows that scroll. Rows outside the panel's do not show.
PanelScreen ComposePanelScreen(const DisplayPanel& panel, const PanelSize& size,
                               const ClockFields& clock, std::chrono::steady_clock::time_point now);

// When what the panel shows next changes by itself: the next step of its
// schedule or of a scrolling row that has something to move. None when
// nothing moves.
std::optional<std::chrono::steady_clock::time_point> NextScreenChange(
    const DisplayPanel& panel, const PanelSize& size, std::chrono::steady_clock::time_point now);

// The picture of the panel as its LEDs show it, kLedZoom pixels per dot: a
// text row of kDotRowsPerLine dot-rows per panel row, `columns` dot-columns. A
// scrolling row is drawn as a page line would be, moved by its offset.
QImage RenderPanelScreen(const PanelScreen& screen, const PanelSize& size, BlinkPhase phase);

// "display 1: page 7 (running)", "display 1: page 3 (last written)", "display 1: no page",
// "display 1: schedule B, page 13, Appear, 5 s"; with rows scrolling
// "display 1: scrolling row 2", "display 1: page 3 (last written); scrolling rows 1, 2".
QString PanelCaption(int displayId, const PanelScreen& screen);

}  // namespace pavrix
