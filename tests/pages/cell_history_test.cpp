/*
 * Checks that edits to a line of cells can be undone and redone, and that cells survive a trip
 * over the clipboard. An edit is applied to the line and then recorded; Undo and Redo hand back a
 * step, or null at the end, and the caller applies it to the line itself. The history also tracks
 * which state was marked clean.
 */
#include "pages/cell_history.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include "pages/cell_clipboard.h"

namespace pavrix {
namespace {

// A line is four strings of equal length: text, sizes, colours, blink flags.
PageLine Cells(const char* text, char color = 'A') {
    const std::size_t n = std::string_view(text).size();
    return {text, std::string(n, 'A'), std::string(n, color), std::string(n, 'N')};
}

TEST(CellHistoryTest, TheFilesStateIsFoundAgainUntilAChangeReplacesIt) {
    PageLine line;
    CellHistory history;
    const auto make = [&](std::size_t position, std::size_t count, PageLine cells) {
        // The old cells are copied before the change is applied; afterwards they would be gone and
        // undo could not restore them.
        CellChange change{1, position, CellsOf(line, position, count), std::move(cells)};
        ApplyChange(line, change);
        history.Record(std::move(change), 0, 0);
    };
    make(0, 0, Cells("AB"));
    history.MarkClean();
    // One cell gives way to three, so undo must also shrink the line from four cells to two.
    make(1, 1, Cells("XYZ", 'C'));
    ASSERT_EQ(line, (PageLine{"AXYZ", "AAAA", "ACCC", "NNNN"}));
    EXPECT_FALSE(history.AtClean());

    RevertStep(line, *history.Undo());
    EXPECT_EQ(line, Cells("AB"));
    EXPECT_TRUE(history.AtClean());
    RevertStep(line, *history.Undo());
    EXPECT_EQ(line, PageLine{});
    EXPECT_EQ(history.Undo(), nullptr);
    ApplyStep(line, *history.Redo());
    EXPECT_TRUE(history.AtClean());

    // A change made after undoing past the saved state leaves it unreachable.
    RevertStep(line, *history.Undo());
    make(0, 0, Cells("Q"));
    EXPECT_EQ(history.Redo(), nullptr);
    RevertStep(line, *history.Undo());
    EXPECT_FALSE(history.AtClean());
}

TEST(CellHistoryTest, TheOldestStepsGoFirst) {
    CellHistory history;
    // Five steps too many push out steps 0 to 4, so the oldest one left has caret 5.
    for (std::size_t i = 0; i < CellHistory::kMaxSteps + 5; ++i) {
        history.Record({1, i, {}, Cells("A")}, int(i), int(i) + 1);
    }
    std::size_t undone = 0;
    const CellStep* last = nullptr;
    for (const CellStep* step = history.Undo(); step; step = history.Undo()) {
        last = step;
        ++undone;
    }
    EXPECT_EQ(undone, CellHistory::kMaxSteps);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->caretBefore, 5);
    EXPECT_FALSE(history.AtClean()) << "the empty state was dropped";
}

TEST(CellClipboardTest, CellsGoAndComeBackWithTheirAttributes) {
    const PageLine cells{"a<~\xe9", "ABCD", "APJK", "NBNB"};
    const std::unique_ptr<QMimeData> data = CellsMimeData(cells);
    EXPECT_EQ(data->text(), QStringLiteral("a<~\u00e9"));
    // The defaults differ from most of the cells' attributes, so falling back on them would show.
    EXPECT_EQ(CellsFromMimeData(*data, 'A', 'A', 'N'), cells);

    struct Case {
        std::string_view bytes;
        const char* why;
    };
    for (const Case& c :
         {Case{"ab\nAA\nAA", "three lines"}, Case{"ab\nAA\nAA\nNN\nX", "five lines"},
          Case{"ab\nA\nAA\nNN", "a string too short"}, Case{"ab\nAE\nAA\nNN", "size E"},
          Case{"ab\nAA\nAQ\nNN", "colour Q"}, Case{"ab\nAA\nAA\nNX", "blink X"},
          Case{std::string_view("a\0\nA\nA\nN", 8), "a control character"}}) {
        EXPECT_EQ(ParseCellsBytes(c.bytes), std::nullopt) << c.why;
    }
    // Three newlines separate four empty strings, which is a valid empty line.
    EXPECT_EQ(ParseCellsBytes("\n\n\n"), PageLine{});
}

}  // namespace
}  // namespace pavrix
