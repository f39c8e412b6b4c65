// Undoable edits of attributed lines: every change an editor makes to a line
// is the replacement of some cells by others, kept so that it can be taken
// back and done again.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "pages/message_file.h"

namespace pavrix {

// The cells of `line` from `position` on, at most `count` of them.
PageLine CellsOf(const PageLine& line, std::size_t position, std::size_t count);

// Replaces `count` cells of `line` from `position` on by `cells`.
void ReplaceCells(PageLine& line, std::size_t position, std::size_t count, const PageLine& cells);

enum class CellAttribute { Size, Color, Blink };

// `cells` with the code of `attribute` of every cell set to `code`.
PageLine WithAttribute(PageLine cells, CellAttribute attribute, char code);

// The cells `removed` from `position` of line `line` (from 1) were replaced by `inserted`.
struct CellChange {
    int line = 1;
    std::size_t position = 0;
    PageLine removed;
    PageLine inserted;
};

void ApplyChange(PageLine& line, const CellChange& change);
void RevertChange(PageLine& line, const CellChange& change);

// What one Undo takes back: the changes in their order (a field's characters
// are one step), and the caret of their line before and after them.
struct CellStep {
    std::vector<CellChange> changes;
    int caretBefore = 0;
    int caretAfter = 0;
};

// A step's changes made again in order, or taken back last first.
void ApplyStep(PageLine& line, const CellStep& step);
void RevertStep(PageLine& line, const CellStep& step);

class CellHistory {
public:
    // Steps kept; the oldest go first. A step holds only the cells it changed.
    static constexpr std::size_t kMaxSteps = 10000;

    // Records a change that has been made. Steps undone before are dropped.
    // With `joinLast` the change belongs to the last step (when it is on the
    // same line), which then ends at `caretAfter`.
    void Record(CellChange change, int caretBefore, int caretAfter, bool joinLast = false);

    // The step to take back (revert its changes last first), or null when
    // there is none; the history moves back past it.
    const CellStep* Undo();
    // The step to make again (apply its changes in order), or null.
    const CellStep* Redo();

    void Clear();
    // The document as it now stands is the one its file holds.
    void MarkClean() { m_clean = m_done; }
    // True when undo and redo have brought the document back to its file.
    bool AtClean() const { return m_clean == m_done; }

private:
    std::deque<CellStep> m_steps;
    std::size_t m_done = 0;  // steps before the present
    std::optional<std::size_t> m_clean = 0;
};

}  // namespace pavrix
