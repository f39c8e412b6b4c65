// What a played panel shows: its rows as character cells, and as a picture
// drawn cell by cell the way the message editors draw them.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/message_file.h"
#include "tools/panel/panel_options.h"
#include "tools/panel/panel_state.h"

namespace pavrix {

// The texts that the date and time fields show: "18 DEC 2026" and "14:05".
struct ClockFields {
    std::string date;
    std::string time;
};

ClockFields ClockFieldsAt(const QDateTime& moment);

// The panel's own clock: the time of its last clock frame, run on by the real
// time since that frame came. None before any clock frame, and none for a clock
// frame that names no real date or time.
std::optional<QDateTime> PanelClockTime(const DisplayPanel& panel,
                                        std::chrono::steady_clock::time_point now);

// One row of a panel. A built-in graphic takes one cell that holds its letter
// and is marked in `graphic` (as long as the cells' strings).
struct PanelRow {
    PageLine cells;
    std::vector<bool> graphic;

    bool operator==(const PanelRow&) const = default;
};

// Reads the content of a page line frame into cells. Characters before any tag
// are red, normal and steady. The tags <SA> to <SH> set the size and the blink,
// <CA> to <CP> the colour; <DD> and <DT> stand for the date and the time, each
// character taking the current attributes; <Gx> is the graphic of letter x, and
// <G> (a graphic without letter) a blank one. Any other "<", including a size or
// colour tag with a letter out of its range, is a character like the others, so
// that nothing the panel was sent disappears unseen.
PanelRow ParsePanelContent(std::string_view content, const ClockFields& clock);

// Reads the content of a scrolling frame into cells: the size-and-blink and
// colour tags as in a page line; a scrolling message has no fields, so "<DD>",
// "<DT>" and "<G..>" are characters.
PanelRow ParseScrollContent(std::string_view content);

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

// A scrolling row moves its content one dot-column to the left each step.
inline constexpr int kScrollStepMs = 40;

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

enum class BlinkPhase {
    On,
    Off,  // blinking cells are blank
};

inline constexpr int kBlinkIntervalMs = 700;

// The picture of the panel: one line area of the editor's geometry per row,
// LineCapacity(columns) cells of 12x20 pixels, stacked without gap. A
// scrolling row is drawn as a page line would be, moved by its offset and cut
// at the right edge of its cells.
QImage RenderPanelScreen(const PanelScreen& screen, const PanelSize& size, BlinkPhase phase);

// "display 1: page 7 (running)", "display 1: page 3 (last written)", "display 1: no page",
// "display 1: schedule B, page 13, Appear, 5 s"; with rows scrolling
// "display 1: scrolling row 2", "display 1: page 3 (last written); scrolling rows 1, 2".
QString PanelCaption(int displayId, const PanelScreen& screen);

}  // namespace pavrix
