/*
 * Swaps runs of cells in a line and keeps the swaps as steps in one sequence, with a count of
 * those done. Undo and Redo only move that count and hand out a step; the caller changes the line
 * with RevertStep or ApplyStep. The clean mark is a value of the same count, so whatever drops
 * steps must adjust both.
 */
#include "pages/cell_history.h"

#include <algorithm>
#include <string>
#include <utility>

namespace pavrix {

namespace {

std::string PageLine::*FieldOf(CellAttribute attribute) {
    switch (attribute) {
        case CellAttribute::Size:
            return &PageLine::SizeCodes;
        case CellAttribute::Color:
            return &PageLine::ColorCodes;
        case CellAttribute::Blink:
            break;
    }
    return &PageLine::BlinkFlags;
}

}  // namespace

PageLine CellsOf(const PageLine& line, std::size_t position, std::size_t count) {
    position = std::min(position, line.size());
    // Limits instead of throwing: in a line of 10, position 8 and count 5 give 2 cells. The four
    // strings must be equally long, as one size bounds them all.
    count = std::min(count, line.size() - position);
    return {line.Text.substr(position, count), line.SizeCodes.substr(position, count),
            line.ColorCodes.substr(position, count), line.BlinkFlags.substr(position, count)};
}

void ReplaceCells(PageLine& line, std::size_t position, std::size_t count, const PageLine& cells) {
    position = std::min(position, line.size());
    count = std::min(count, line.size() - position);
    line.Text.replace(position, count, cells.Text);
    line.SizeCodes.replace(position, count, cells.SizeCodes);
    line.ColorCodes.replace(position, count, cells.ColorCodes);
    line.BlinkFlags.replace(position, count, cells.BlinkFlags);
}

PageLine WithAttribute(PageLine cells, CellAttribute attribute, char code) {
    std::string& field = cells.*FieldOf(attribute);
    std::fill(field.begin(), field.end(), code);
    return cells;
}

void ApplyChange(PageLine& line, const CellChange& change) {
    ReplaceCells(line, change.position, change.removed.size(), change.inserted);
}

void RevertChange(PageLine& line, const CellChange& change) {
    ReplaceCells(line, change.position, change.inserted.size(), change.removed);
}

void ApplyStep(PageLine& line, const CellStep& step) {
    for (const CellChange& change : step.changes) {
        ApplyChange(line, change);
    }
}

void RevertStep(PageLine& line, const CellStep& step) {
    // Each position counts in the line as the earlier changes left it. Insert "a" at 0 and "b" at
    // 1 into "X" for "abX"; taking back "a" first would make the second removal hit "X".
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
        RevertChange(line, *change);
    }
}

void CellHistory::Record(CellChange change, int caretBefore, int caretAfter, bool joinLast) {
    if (m_done < m_steps.size()) {
        m_steps.erase(m_steps.begin() + std::ptrdiff_t(m_done), m_steps.end());
        if (m_clean && *m_clean > m_done) {
            m_clean.reset();  // the state the file holds can no longer be reached
        }
    }
    // Undone steps are gone by now, so the back is the step last done. A step that ends at the
    // file's state is not extended, or undo would jump past that state.
    if (joinLast && m_done > 0 && m_clean != m_done &&
        m_steps.back().changes.front().line == change.line) {
        m_steps.back().changes.push_back(std::move(change));
        m_steps.back().caretAfter = caretAfter;
        return;
    }
    m_steps.push_back({{std::move(change)}, caretBefore, caretAfter});
    ++m_done;
    if (m_steps.size() > kMaxSteps) {
        m_steps.pop_front();
        --m_done;
        // Dropping the oldest step shifts the counts by one: a clean mark of 1 becomes 0, while 0
        // can no longer be reached.
        if (m_clean) {
            m_clean = *m_clean == 0 ? std::nullopt : std::optional(*m_clean - 1);
        }
    }
}

const CellStep* CellHistory::Undo() {
    if (m_done == 0) {
        return nullptr;
    }
    --m_done;
    // From 3 steps done, Undo hands out index 2 and leaves 2 done; Redo then hands out index 2
    // again.
    return &m_steps[m_done];
}

const CellStep* CellHistory::Redo() {
    if (m_done == m_steps.size()) {
        return nullptr;
    }
    return &m_steps[m_done++];
}

void CellHistory::Clear() {
    m_steps.clear();
    m_done = 0;
    m_clean = 0;
}

}  // namespace pavrix
