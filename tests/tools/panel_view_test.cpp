#include "tools/panel/panel_view.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "pages/dot_font.h"
#include "pages/led_board.h"
#include "pages/page_as_shown.h"
#include "pages/page_transmission.h"
#include "pages/qt_panel_preview.h"
#include "tests/support/panel_process.h"
#include "tools/panel/panel_server.h"

namespace pavrix {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

const ClockFields kClock{"18 DEC 2026", "14:05"};

// '.' a character, 'G' a graphic, one per cell.
std::string GraphicMarks(const PanelRow& row) {
    std::string marks;
    for (const bool graphic : row.graphic) {
        marks += graphic ? 'G' : '.';
    }
    return marks;
}

TEST(PanelViewTest, ParsesTagsFieldsAndGraphicsIntoCells) {
    const struct {
        const char* content;
        const char* text;
        const char* sizes;
        const char* colors;
        const char* blinks;
        const char* graphics;
    } cases[] = {
        {"<SA><CB>AB<DD> <GA>", "AB18 DEC 2026 A", "AAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBB",
         "NNNNNNNNNNNNNNN", "..............G"},
        {"HI", "HI", "AA", "AA", "NN", ".."},
        {"", "", "", "", "", ""},
        {"<SE><CC>X<SB>Y<SH><CP>Z", "XYZ", "ABD", "CCP", "BNB", "..."},
        {"<CJ><DT>!", "14:05!", "AAAAAA", "JJJJJJ", "NNNNNN", "......"},
        {"<SG>~<GB><CD><G>", "~B ", "CCC", "AAD", "BBB", ".GG"},
        {"<G>>x", ">x", "AA", "AA", "NN", "G."},
        // Tags the panel does not know stay characters, with the attributes in force.
        {"<CB><XY><CQ><SI>", "<XY><CQ><SI>", "AAAAAAAAAAAA", "BBBBBBBBBBBB", "NNNNNNNNNNNN",
         "............"},
        {"<S<SC>A>", "<SA>", "AACC", "AAAA", "NNNN", "...."},
        {"a<", "a<", "AA", "AA", "NN", ".."},
        {"<CA", "<CA", "AAA", "AAA", "NNN", "..."},
        {"<DD", "<DD", "AAA", "AAA", "NNN", "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const PanelRow row = ParsePanelContent(c.content, kClock);
        EXPECT_EQ(row.cells.Text, c.text);
        EXPECT_EQ(row.cells.SizeCodes, c.sizes);
        EXPECT_EQ(row.cells.ColorCodes, c.colors);
        EXPECT_EQ(row.cells.BlinkFlags, c.blinks);
        EXPECT_EQ(GraphicMarks(row), c.graphics);
    }
}

TEST(PanelViewTest, AnyContentGivesFourStringsOfOneLength) {
    // Every prefix of a content full of broken tags, so that each tag is cut at every place.
    const std::string content = "<SA><CB<DT><DD><G><GZ><SZ><C><<>>x<S";
    for (std::size_t n = 0; n <= content.size(); ++n) {
        const PanelRow row = ParsePanelContent(content.substr(0, n), kClock);
        const std::size_t length = row.cells.Text.size();
        EXPECT_EQ(row.cells.SizeCodes.size(), length) << n;
        EXPECT_EQ(row.cells.ColorCodes.size(), length) << n;
        EXPECT_EQ(row.cells.BlinkFlags.size(), length) << n;
        EXPECT_EQ(row.graphic.size(), length) << n;
    }
}

TEST(PanelViewTest, ClockFieldsAreTheFileFormsOfDateAndTime) {
    const ClockFields december = ClockFieldsAt(QDateTime(QDate(2026, 12, 18), QTime(14, 5, 59)));
    EXPECT_EQ(december.date, "18 DEC 2026");
    EXPECT_EQ(december.time, "14:05");
    const ClockFields january = ClockFieldsAt(QDateTime(QDate(2027, 1, 1), QTime(9, 3)));
    EXPECT_EQ(january.date, "01 JAN 2027");
    EXPECT_EQ(january.time, "09:03");
}

TEST(PanelViewTest, PanelClockRunsOnFromItsClockFrame) {
    PanelState state({1});
    const DisplayPanel& panel = *state.Panel(1);
    const auto t0 = steady_clock::now();
    EXPECT_FALSE(PanelClockTime(panel, t0));  // the window then shows the host's clock

    // Friday 31 December 2027, 23:59:05; 90 seconds later it is the next year.
    state.Apply(DecodeFrame("<T2712315235905>\r\n"), t0);
    const auto later = PanelClockTime(panel, t0 + seconds(90));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->date(), QDate(2028, 1, 1));
    EXPECT_EQ(later->time(), QTime(0, 0, 35));
    EXPECT_EQ(ClockFieldsAt(*later).date, "01 JAN 2028");

    // A second clock frame starts the clock again from its own time.
    state.Apply(DecodeFrame("<ID01><T2403155143005>\r\n"), t0 + seconds(100));
    EXPECT_EQ(PanelClockTime(panel, t0 + seconds(160))->time(), QTime(14, 31, 5));

    // Month 13 is no date: the panel has no clock to show.
    state.Apply(DecodeFrame("<T2413155143005>\r\n"), t0);
    EXPECT_FALSE(PanelClockTime(panel, t0));
}

class PanelScreenTest : public ::testing::Test {
protected:
    // A frame that came `at` after the start of the test.
    void Apply(const std::string& frame, steady_clock::duration at = {}) {
        m_state.Apply(DecodeFrame(frame), m_start + at);
    }
    PanelScreen Screen(PanelSize size = {}, steady_clock::duration at = {}) {
        return ComposePanelScreen(Panel(), size, kClock, m_start + at);
    }
    QString Caption(steady_clock::duration at) { return PanelCaption(1, Screen({}, at)); }
    const DisplayPanel& Panel() const { return *m_state.Panel(1); }

    PanelState m_state{{1}};
    const steady_clock::time_point m_start = steady_clock::now();
};

TEST_F(PanelScreenTest, ShowsTheRunPageElseTheLastWrittenOne) {
    PanelScreen screen = Screen();
    EXPECT_EQ(screen.shows, PanelShows::Nothing);
    ASSERT_EQ(screen.rows.size(), 2u);
    EXPECT_EQ(screen.rows[0], PanelRow{});
    EXPECT_EQ(PanelCaption(1, screen), "display 1: no page");

    Apply("<ID01><L01><P002>TWO \r\n");
    Apply("<ID01><L02><P005><CB>FIVE \r\n");
    screen = Screen();
    EXPECT_EQ(screen.shows, PanelShows::Page);
    EXPECT_EQ(screen.page, (ShownPage{5, false}));
    EXPECT_EQ(screen.rows[0].cells.Text, "");
    EXPECT_EQ(screen.rows[1].cells.Text, "FIVE");
    EXPECT_EQ(PanelCaption(1, screen), "display 1: page 5 (last written)");

    Apply("<ID01><RP002>\r\n");
    Apply("<ID01><L01><P007>SEVEN \r\n");  // written after the run: the run still wins
    screen = Screen();
    EXPECT_EQ(screen.page, (ShownPage{2, true}));
    EXPECT_EQ(screen.rows[0].cells.Text, "TWO");
    EXPECT_EQ(PanelCaption(1, screen), "display 1: page 2 (running)");

    Apply("<ID01><D*>\r\n");  // the running page is gone: the panel shows it empty
    screen = Screen();
    EXPECT_EQ(screen.page, (ShownPage{2, true}));
    EXPECT_EQ(screen.rows, std::vector<PanelRow>(2));
}

TEST_F(PanelScreenTest, KeepsToTheRowsAndCellsOfThePanel) {
    Apply("<ID01><L01><P001>ABCDEFG \r\n");
    Apply("<ID01><L02><P001><GA>BCD<DD> \r\n");
    Apply("<ID01><L03><P001>THIRD \r\n");
    // 25 dot-columns hold 5 characters a row.
    const PanelScreen screen = Screen({2, 25});
    ASSERT_EQ(screen.rows.size(), 2u);
    EXPECT_EQ(screen.rows[0].cells.Text, "ABCDE");
    EXPECT_EQ(screen.rows[1].cells.Text, "ABCD1");
    EXPECT_EQ(screen.rows[1].cells.BlinkFlags.size(), 5u);
    EXPECT_EQ(GraphicMarks(screen.rows[1]), "G....");
    EXPECT_EQ(Screen({3, 25}).rows[2].cells.Text, "THIRD");
}

TEST(PanelScheduleTest, EachStepShowsForItsDelayAndTheLoopStartsAgain) {
    const PanelSchedule schedule{'*', "**", "**", {{13, 5, 'A'}, {14, 10, 'B'}, {13, 3, 'F'}}};
    const auto t0 = steady_clock::now();
    const struct {
        steady_clock::duration at;
        std::size_t step;
        steady_clock::duration nextChange;
    } cases[] = {
        {milliseconds(-1500), 0, seconds(5)},  // a moment before the frame came
        {{}, 0, seconds(5)},
        {milliseconds(4999), 0, seconds(5)},
        {seconds(5), 1, seconds(15)},
        {milliseconds(17999), 2, seconds(18)},
        {seconds(18), 0, seconds(23)},
        {seconds(18 * 1000 + 6), 1, seconds(18 * 1000 + 15)},
    };
    for (const auto& c : cases) {
        const auto ms = std::chrono::duration_cast<milliseconds>(c.at).count();
        const auto moment = ScheduleMomentAt(schedule, t0, t0 + c.at);
        ASSERT_TRUE(moment) << ms;
        EXPECT_EQ(moment->step, c.step) << ms;
        EXPECT_EQ(moment->nextChange, t0 + c.nextChange) << ms;
    }
}

TEST(PanelScheduleTest, AStepOfNoDelayStillShowsForASecond) {
    const PanelSchedule schedule{'*', "**", "**", {{1, 0, 'A'}, {2, 2, 'A'}}};
    const auto t0 = steady_clock::now();
    EXPECT_EQ(ScheduleMomentAt(schedule, t0, t0 + milliseconds(999))->step, 0u);
    EXPECT_EQ(ScheduleMomentAt(schedule, t0, t0 + seconds(1))->step, 1u);
    EXPECT_EQ(ScheduleMomentAt(schedule, t0, t0 + seconds(3))->step, 0u);
    EXPECT_FALSE(ScheduleMomentAt(PanelSchedule{}, t0, t0));
}

TEST(PanelScheduleTest, FeaturesAreNamedByTheirLetter) {
    const std::pair<char, const char*> cases[] = {
        {'A', "Appear"}, {'B', "Flip"},  {'C', "Open"},  {'D', "Wipe Right"}, {'E', "Wipe Left"},
        {'F', "Fall"},   {'G', "Slide"}, {'H', "Shift"}, {'I', "feature I"},  {'a', "feature a"},
    };
    for (const auto& [letter, name] : cases) {
        EXPECT_EQ(FeatureName(letter), name) << letter;
    }
}

// The frame of a download of schedule B: X into page 13, Y into page 14.
const std::string kScheduleB = "<ID01><TB>1083001305A,01410B,01303F\r\n";

TEST_F(PanelScreenTest, APlayingScheduleStepsThroughItsPages) {
    Apply("<ID01><L01><P013>X \r\n");
    Apply("<ID01><L02><P014><CB>Y \r\n");
    Apply(kScheduleB, seconds(100));
    EXPECT_EQ(Caption(seconds(100)), "display 1: schedule B, page 13, Appear, 5 s");
    PanelScreen screen = Screen({}, seconds(104));
    EXPECT_EQ(screen.shows, PanelShows::Schedule);
    EXPECT_EQ(screen.rows[0].cells.Text, "X");

    screen = Screen({}, seconds(105));
    EXPECT_EQ(screen.schedule, (ShownStep{'B', true, 14, 10, 'B', true}));
    EXPECT_EQ(screen.rows[0], PanelRow{});
    EXPECT_EQ(screen.rows[1].cells.Text, "Y");
    EXPECT_EQ(screen.rows[1].cells.ColorCodes, "B");
    EXPECT_EQ(Caption(seconds(115)), "display 1: schedule B, page 13, Fall, 3 s");
    EXPECT_EQ(Caption(seconds(118)), "display 1: schedule B, page 13, Appear, 5 s");

    // The window's timer is set to the next step, not to a poll.
    EXPECT_EQ(NextScreenChange(Panel(), {}, m_start + seconds(106)), m_start + seconds(115));
}

TEST_F(PanelScreenTest, TheLastFrameDecidesBetweenScheduleAndPage) {
    Apply("<ID01><L01><P013>X \r\n");
    Apply("<ID01><RP013>\r\n");
    Apply(kScheduleB);
    EXPECT_EQ(Screen().shows, PanelShows::Schedule);

    // A page written after the schedule shows, not the page that ran before it.
    Apply("<ID01><L01><P007>SEVEN \r\n", seconds(1));
    EXPECT_EQ(Caption(seconds(1)), "display 1: page 7 (last written)");
    EXPECT_FALSE(NextScreenChange(Panel(), {}, m_start + seconds(1)));

    // Each schedule frame plays from the moment it came.
    Apply(kScheduleB, seconds(10));
    EXPECT_EQ(Caption(seconds(14)), "display 1: schedule B, page 13, Appear, 5 s");
    EXPECT_EQ(NextScreenChange(Panel(), {}, m_start + seconds(14)), m_start + seconds(15));
    Apply("<ID01><RP002>\r\n", seconds(20));
    EXPECT_EQ(Caption(seconds(20)), "display 1: page 2 (running)");
}

TEST_F(PanelScreenTest, FramesThatShowNothingNewLeaveTheSchedulePlaying) {
    Apply(kScheduleB);
    for (const char* frame :
         {"<ID01><L01><P121>X \r\n", "<ID01><RP000>\r\n", "<ID01><?>\r\n", "<ID01><L2>ROW\r\n",
          "<ID02><RP001>\r\n", "<ID01><TA>*****00101A\r\n", "<T2403155143005>\r\n"}) {
        Apply(frame);
        EXPECT_EQ(Screen().shows, PanelShows::Schedule) << frame;
    }
    // The schedule that came last plays.
    EXPECT_EQ(Caption({}), "display 1: schedule A, page 1 (not on the panel), Appear, 1 s");
}

TEST_F(PanelScreenTest, APageThatThePanelLacksShowsEmpty) {
    Apply("<ID01><L01><P013>X \r\n");
    Apply("<ID01><L01><P014>Y \r\n");
    Apply(kScheduleB);
    Apply("<ID01><D014>\r\n");
    const PanelScreen screen = Screen({}, seconds(6));
    EXPECT_FALSE(screen.schedule.pageHeld);
    EXPECT_EQ(screen.rows, std::vector<PanelRow>(2));
    EXPECT_EQ(PanelCaption(1, screen),
              "display 1: schedule B, page 14 (not on the panel), Flip, 10 s");
    EXPECT_EQ(Screen().rows[0].cells.Text, "X");

    Apply("<ID01><TC>*****\r\n");  // no steps at all
    EXPECT_EQ(Caption({}), "display 1: schedule C, no pages");
    EXPECT_EQ(Screen().rows, std::vector<PanelRow>(2));
    EXPECT_FALSE(NextScreenChange(Panel(), {}, m_start));
}

bool IsRed(QRgb pixel) { return qRed(pixel) > 160 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }
bool IsGreen(QRgb pixel) { return qGreen(pixel) > 160 && qRed(pixel) < 80 && qBlue(pixel) < 80; }

// The pixels of the image that pass the test, counted inside and outside a rectangle.
struct PixelCount {
    int inside = 0;
    int outside = 0;
};

PixelCount CountPixels(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
    PixelCount count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y))) {
                (area.contains(x, y) ? count.inside : count.outside) += 1;
            }
        }
    }
    return count;
}

// The pixels of a normal character cell: five dot-columns of a text row.
constexpr int kCellPixels = kColumnsPerCell * kLedZoom;
constexpr int kRowPixels = kDotRowsPerLine * kLedZoom;

// Character i (from 0) of row r (from 0), all normal characters before it.
QRect Cell(int row, int i) {
    return QRect(i * kCellPixels, row * kRowPixels, kCellPixels, kRowPixels);
}

TEST_F(PanelScreenTest, RendersEachRowAsALineOfCells) {
    Apply("<ID01><L01><P001><CA>  R \r\n");
    Apply("<ID01><L02><P001><CB>G \r\n");
    const PanelSize size{2, 80};
    const QImage image = RenderPanelScreen(Screen(size), size, BlinkPhase::On);
    EXPECT_EQ(image.width(), 80 * kLedZoom);
    EXPECT_EQ(image.height(), 2 * kRowPixels);

    const PixelCount red = CountPixels(image, Cell(0, 2), IsRed);
    EXPECT_GT(red.inside, 10);
    EXPECT_EQ(red.outside, 0);
    const PixelCount green = CountPixels(image, Cell(1, 0), IsGreen);
    EXPECT_GT(green.inside, 10);
    EXPECT_EQ(green.outside, 0);

    const QImage tall = RenderPanelScreen(Screen({12, 600}), {12, 600}, BlinkPhase::On);
    EXPECT_EQ(tall.size(), QSize(600 * kLedZoom, 12 * kRowPixels));
}

TEST_F(PanelScreenTest, BlinkingCellsAreBlankInTheOffPhase) {
    Apply("<ID01><L01><P001><SE><CA>X<SA><CB>Y \r\n");
    const PanelScreen screen = Screen();
    ASSERT_TRUE(screen.HasBlinking());
    const QImage on = RenderPanelScreen(screen, {}, BlinkPhase::On);
    const QImage off = RenderPanelScreen(screen, {}, BlinkPhase::Off);
    EXPECT_GT(CountPixels(on, Cell(0, 0), IsRed).inside, 10);
    EXPECT_EQ(CountPixels(off, Cell(0, 0), IsRed).inside, 0);
    // The steady character beside it stays.
    EXPECT_GT(CountPixels(off, Cell(0, 1), IsGreen).inside, 10);
    EXPECT_EQ(CountPixels(on, Cell(0, 1), IsGreen).inside,
              CountPixels(off, Cell(0, 1), IsGreen).inside);

    Apply("<ID01><L01><P001><SA>X \r\n");
    EXPECT_FALSE(Screen().HasBlinking());
}

// The LED of dot (x, y) of the picture is lit in red.
bool RedLed(const QImage& image, int x, int y) {
    return IsRed(image.pixel(x * kLedZoom + kLedZoom / 2, y * kLedZoom + kLedZoom / 2));
}

TEST_F(PanelScreenTest, AGraphicIsAFramedLetter) {
    Apply("<ID01><L01><P001>A<GB>C \r\n");
    const QImage image = RenderPanelScreen(Screen(), {}, BlinkPhase::On);
    // Two cells wide, in the colour of the text, with the letter dark inside:
    // the C after it starts two cells on.
    const Glyph letter = GlyphOf('B', 'A');
    for (int y = 0; y < kDotRowsPerLine; ++y) {
        for (int x = 0; x < 10; ++x) {
            const int column = x - 3;  // the letter in the middle of the box
            const bool dark = column >= 0 && column < letter.width &&
                              (letter.rows[std::size_t(y)] >> (letter.width - 1 - column) & 1);
            EXPECT_EQ(RedLed(image, 5 + x, y), !dark) << x << ' ' << y;
        }
    }
    EXPECT_GT(CountPixels(image, Cell(0, 0), IsRed).inside, 10);
    EXPECT_GT(CountPixels(image, Cell(0, 3), IsRed).inside, 10);

    Apply("<ID01><L01><P001><SE><GB> \r\n");
    const QImage off = RenderPanelScreen(Screen(), {}, BlinkPhase::Off);
    EXPECT_EQ(CountPixels(off, QRect(0, 0, 2 * kCellPixels, kRowPixels), IsRed).inside, 0);
}

// Rows of five cells: 25 dot-columns.
const PanelSize kFiveCells{2, 25};

steady_clock::duration Steps(int count) { return milliseconds(count * kScrollStepMs); }

TEST_F(PanelScreenTest, AScrollingRowEntersAtTheRightLeavesAtTheLeftAndComesAgain) {
    Apply("<ID01><L01><P001>PAGE1 \r\n");
    Apply("<ID01><L02><P001>PAGE2 \r\n");
    // Seven cells, 35 dot-columns: with the row's 25 a loop of 60 steps.
    Apply("<ID01><L2><SE><CB>AB<SA><CC>C<DD>\r\n", seconds(1));
    const struct {
        int steps;
        int offset;
    } cases[] = {
        {-3, 25},  // a moment before the frame came
        {0, 25},  {1, 24}, {25, 0}, {59, -34}, {60, 25}, {61, 24}, {60 * 1000 + 7, 18},
    };
    for (const auto& c : cases) {
        const PanelScreen screen = Screen(kFiveCells, seconds(1) + Steps(c.steps));
        ASSERT_EQ(screen.scrolling.size(), 1u) << c.steps;
        EXPECT_EQ(screen.scrolling[0].offset, c.offset) << c.steps;
    }

    const PanelScreen screen = Screen(kFiveCells, seconds(1));
    const ScrollingRow& row = screen.scrolling[0];
    EXPECT_EQ(row.row, 2);
    // A scrolling message has no date field: its tags are size, blink and colour only.
    EXPECT_EQ(row.content.cells.Text, "ABC<DD>");
    EXPECT_EQ(row.content.cells.SizeCodes, "AAAAAAA");
    EXPECT_EQ(row.content.cells.ColorCodes, "BBCCCCC");
    EXPECT_EQ(row.content.cells.BlinkFlags, "BBNNNNN");
    EXPECT_EQ(screen.rows[0].cells.Text, "PAGE1");
    EXPECT_EQ(screen.rows[1], PanelRow{});  // the page line under it is covered
    EXPECT_TRUE(screen.HasBlinking());
    EXPECT_EQ(PanelCaption(1, screen), "display 1: page 1 (last written); scrolling row 2");
}

TEST_F(PanelScreenTest, RowsScrollAtOnceEachFromItsOwnFrame) {
    Apply("<ID01><L1>X\r\n");
    Apply("<ID01><L2>YY\r\n", Steps(10));
    PanelScreen screen = Screen(kFiveCells, Steps(12));
    ASSERT_EQ(screen.scrolling.size(), 2u);
    EXPECT_EQ(screen.scrolling[0].row, 1);
    EXPECT_EQ(screen.scrolling[0].offset, 25 - 12);
    EXPECT_EQ(screen.scrolling[1].row, 2);
    EXPECT_EQ(screen.scrolling[1].offset, 25 - 2);
    EXPECT_EQ(PanelCaption(1, screen), "display 1: scrolling rows 1, 2");

    // A new frame for a row starts it again with its content; rows the panel
    // does not have do not show.
    for (const char* frame :
         {"<ID01><L1>Z\r\n", "<ID01><L0>Q\r\n", "<ID01><L3>Q\r\n", "<ID01><L-1>Q\r\n"}) {
        Apply(frame, Steps(20));
    }
    screen = Screen(kFiveCells, Steps(21));
    ASSERT_EQ(screen.scrolling.size(), 2u);
    EXPECT_EQ(screen.scrolling[0].content.cells.Text, "Z");
    EXPECT_EQ(screen.scrolling[0].offset, 24);
    EXPECT_EQ(screen.scrolling[1].offset, 25 - 11);
    EXPECT_EQ(Screen({3, 25}, Steps(21)).scrolling.size(), 3u);

    // The window is woken for the next step, and what shows changes only then.
    const auto now = m_start + Steps(21) + milliseconds(7);
    const auto next = NextScreenChange(Panel(), kFiveCells, now);
    ASSERT_TRUE(next);
    EXPECT_GT(*next, now);
    EXPECT_LE(*next, now + Steps(1));
    const auto at = [&](steady_clock::time_point moment) {
        return ComposePanelScreen(Panel(), kFiveCells, kClock, moment);
    };
    EXPECT_EQ(at(*next - std::chrono::nanoseconds(1)), at(now));
    EXPECT_EQ(at(*next).scrolling[0].offset, at(now).scrolling[0].offset - 1);
}

TEST_F(PanelScreenTest, NothingToScrollWakesNoTimer) {
    Apply("<ID01><L3>OFF THE PANEL\r\n");
    EXPECT_FALSE(NextScreenChange(Panel(), kFiveCells, m_start));
    EXPECT_EQ(Caption({}), "display 1: no page");
    Apply("<ID01><L1><SA><CB>\r\n");  // tags, but no character
    const PanelScreen screen = Screen(kFiveCells, Steps(3));
    ASSERT_EQ(screen.scrolling.size(), 1u);
    EXPECT_EQ(screen.scrolling[0].content, PanelRow{});
    EXPECT_EQ(PanelCaption(1, screen), "display 1: scrolling row 1");
    EXPECT_FALSE(NextScreenChange(Panel(), kFiveCells, m_start));
}

TEST_F(PanelScreenTest, APageLineRunPageOrScheduleTakesOverFromTheScrollingRows) {
    const auto start = [&] {
        m_state = PanelState({1});
        Apply("<ID01><L01><P013>OLD \r\n");
        Apply("<ID01><L1>S\r\n");
    };
    const struct {
        std::string frame;
        const char* caption;
        const char* firstRow;
    } takers[] = {
        {"<ID01><L02><P003>NEW \r\n", "display 1: page 3 (last written)", ""},
        {"<ID01><RP013>\r\n", "display 1: page 13 (running)", "OLD"},
        {kScheduleB, "display 1: schedule B, page 13, Appear, 5 s", "OLD"},
    };
    for (const auto& taker : takers) {
        start();
        ASSERT_EQ(Screen().scrolling.size(), 1u);
        Apply(taker.frame);
        const PanelScreen screen = Screen();
        EXPECT_TRUE(screen.scrolling.empty()) << taker.frame;
        EXPECT_EQ(PanelCaption(1, screen), taker.caption);
        EXPECT_EQ(screen.rows[0].cells.Text, taker.firstRow);
    }
    for (const char* frame :
         {"<ID01><D013>\r\n", "<ID01><D*>\r\n", "<ID01><?>\r\n", "<T2403155143005>\r\n",
          "<ID01><L01><P121>X \r\n", "<ID01><RP000>\r\n", "<ID02><L01><P001>X \r\n"}) {
        start();
        Apply(frame);
        EXPECT_EQ(Screen().scrolling.size(), 1u) << frame;
    }

    // A row scrolls over a playing schedule, which plays on beneath.
    Apply(kScheduleB);
    Apply("<ID01><L2>S\r\n");
    EXPECT_EQ(Screen().shows, PanelShows::Schedule);
    EXPECT_EQ(Caption(seconds(5)),
              "display 1: schedule B, page 14 (not on the panel), Flip, 10 s; scrolling row 2");
}

class ScrollPictureTest : public PanelScreenTest {
protected:
    // One row of five cells.
    const PanelSize m_size{1, 25};

    QImage ScrollPicture(int steps, BlinkPhase phase = BlinkPhase::On) {
        return RenderPanelScreen(Screen(m_size, Steps(steps)), m_size, phase);
    }
    // The same content as a page line.
    QImage PagePicture(const std::string& content) {
        PanelState page({1});
        page.Apply(DecodeFrame("<ID01><L01><P001>" + content + " \r\n"));
        return RenderPanelScreen(ComposePanelScreen(*page.Panel(1), m_size, kClock, m_start),
                                 m_size, BlinkPhase::On);
    }
};

TEST_F(ScrollPictureTest, AScrollingRowIsDrawnAsAPageLineMovedByItsOffset) {
    Apply("<ID01><L1><CA>R<CB>G\r\n");
    const QImage empty = PagePicture("");
    EXPECT_EQ(ScrollPicture(0), empty);  // not yet in
    // One dot-column in: red shows in the last cell only.
    const PixelCount entering = CountPixels(ScrollPicture(1), Cell(0, 4), IsRed);
    EXPECT_GT(entering.inside, 0);
    EXPECT_EQ(entering.outside, 0);
    EXPECT_EQ(CountPixels(ScrollPicture(1), Cell(0, 4), IsGreen).inside, 0);
    // A cell's five steps move it by a cell.
    EXPECT_EQ(ScrollPicture(20), PagePicture("<CA> R<CB>G"));
    EXPECT_EQ(ScrollPicture(25), PagePicture("<CA>R<CB>G"));
    EXPECT_EQ(ScrollPicture(30), PagePicture("<CB>G"));
    // Leaving at the left, never drawn beyond it.
    const PixelCount leaving = CountPixels(ScrollPicture(32), Cell(0, 0), IsGreen);
    EXPECT_GT(leaving.inside, 0);
    EXPECT_EQ(leaving.outside, 0);
    EXPECT_EQ(ScrollPicture(35), empty);
    EXPECT_EQ(ScrollPicture(35 + 25), PagePicture("<CA>R<CB>G"));  // and round again

    // The middle of a long content fills the row.
    Apply("<ID01><L1><CB>" + std::string(1000, 'W') + "\r\n");
    EXPECT_EQ(ScrollPicture(25 + 5 * 500), PagePicture("<CB>WWWWW"));
}

TEST_F(ScrollPictureTest, ABlinkingCharacterBlinksAsItScrolls) {
    Apply("<ID01><L1><SE><CA>X<SA><CB>Y\r\n");
    // Two cells in from the right: X in cell 2, Y in cell 3.
    const QImage on = ScrollPicture(15, BlinkPhase::On);
    const QImage off = ScrollPicture(15, BlinkPhase::Off);
    EXPECT_GT(CountPixels(on, Cell(0, 2), IsRed).inside, 10);
    EXPECT_EQ(CountPixels(off, Cell(0, 2), IsRed).inside, 0);
    EXPECT_GT(CountPixels(off, Cell(0, 3), IsGreen).inside, 10);
    EXPECT_EQ(CountPixels(on, Cell(0, 3), IsGreen).inside,
              CountPixels(off, Cell(0, 3), IsGreen).inside);
}

// The page that the editor's preview shows is the one the panel shows once
// the frames of its download have come: the same pixels in both blink phases.
TEST(PanelAndPreviewTest, ThePanelShowsThePageAsTheEditorsPreviewDoes) {
    PageMessage page;
    ASSERT_TRUE(
        ParseMsgFileText("*** Pavrix Message File ***\r\nRow = 3\r\nCol = 96\r\n"
                         "<L01><SA><CA>DD MMM YYYY <SF><CJ>HH:MM\r\n"
                         "<L02><SC><CD>~B <SD><CN>Tight<SA><CP>Rainbow\r\n"
                         "<L03>\r\n",
                         page));
    PanelState state({1});
    for (int line = 1; line <= page.Rows; ++line) {
        state.Apply(DecodeFrame(PageLineFrame(1, LineRecord(page.Line(line), line), "001", false)));
    }
    const PanelSize size{3, 96};
    const PanelScreen screen =
        ComposePanelScreen(*state.Panel(1), size, kClock, std::chrono::steady_clock::now());
    for (const BlinkPhase phase : {BlinkPhase::On, BlinkPhase::Off}) {
        EXPECT_EQ(RenderPanelScreen(screen, size, phase),
                  DrawLedBoard(PageDotsAsShown(page, kClock, phase), PreviewZoom(96)));
    }
}

TEST(PanelServerTest, TellsWhenAFrameChangesThePanels) {
    PanelOptions options;
    options.tcp.push_back({QStringLiteral("127.0.0.1"), 0});
    options.displayIds = {1};
    PanelServer server(options);
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    QSignalSpy changes(&server, &PanelServer::stateChanged);
    QSignalSpy reports(&server, &PanelServer::report);
    QTcpSocket client;
    // The port is in the report line that Start emitted before the spy: find it on the server.
    const auto servers = server.findChildren<QTcpServer*>();
    ASSERT_EQ(servers.size(), 1);
    client.connectToHost(QStringLiteral("127.0.0.1"), servers.front()->serverPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }));

    client.write("<ID02><L01><P001>X \r\n<ID01><?>\r\n<ID01><L01><P001>X \r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 3; }));
    EXPECT_EQ(changes.size(), 1);  // not the frame for another panel, nor the poll
    EXPECT_EQ(server.state().Panel(1)->lastWrittenPage, 1);
}

}  // namespace

namespace testing {
namespace {

TEST(PanelWindowProcessTest, TheWindowDoesNotHoldThePanelUp) {
    PanelProcess panel({"--tcp", "0", "--window", "--size", "2x80"});
    ASSERT_TRUE(panel.ready()) << panel.ErrorOutput().toStdString();
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), panel.tcpPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write(
        "<ID01><L01><P003><SE><CA>HI <GA>\r\n<ID01><L02><P003><CB><DD> <DT> \r\n<ID01><RP003>\r\n");
    QByteArray acks;
    while (acks.size() < 24 && client.waitForReadyRead(5000)) {
        acks += client.readAll();
    }
    EXPECT_EQ(acks, "<ID01>\r\n<ID01>\r\n<ID01>\r\n");
    ASSERT_TRUE(panel.WaitForFrames(3, 5000));
    EXPECT_EQ(panel.FrameLines().constLast(),
              R"(rx "<ID01><RP003>\r\n" run page 3 | ack "<ID01>\r\n")");

    // Still answering across several blink periods.
    QTest::qWait(2 * kBlinkIntervalMs);
    client.write("<ID01><?>\r\n");
    ASSERT_TRUE(client.waitForReadyRead(5000));
    EXPECT_EQ(client.readAll(), "<ID01>\r\n");
    EXPECT_TRUE(panel.WaitForFrames(4, 5000));
    // Qt may note its environment on standard error; the panel reports no problem there.
    EXPECT_FALSE(panel.ErrorOutput().contains("pavrix-panel: "))
        << panel.ErrorOutput().toStdString();
}

}  // namespace
}  // namespace testing
}  // namespace pavrix
