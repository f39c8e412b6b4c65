// The steps that both editors of attributed cells take the same way: an
// undoable edit, the selection's attributes, Undo and Redo, and the
// clipboard. Each editor keeps its own text, caret and view, and redraws.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "pages/cell_history.h"
#include "pages/message_file.h"

class QComboBox;
class QKeyEvent;
class QWidget;

namespace pavrix {

// Ctrl+Z for Undo, Ctrl+Y and Ctrl+Shift+Z for Redo, for the whole `window`:
// a colour just chosen from its list is undone with the focus still there.
// Choosing the entry a list already shows changes no index, yet applies it
// to the selected cells.
void ConnectCellEditing(QWidget& window, QComboBox& colors, QComboBox& sizes,
                        std::function<void()> undo, std::function<void()> redo,
                        std::function<void(CellAttribute, char)> apply);

// Replaces `count` cells of `text` (line `line` of its document) from
// `position` on by `cells`, records the change, and puts `caret` at
// `caretAfter`. `modified` tells whether the document already differed from
// its file: undo and redo know the file's state by where the history stood
// while it did not.
void EditRecorded(CellHistory& history, bool modified, PageLine& text, int line,
                  std::size_t position, std::size_t count, PageLine cells, int& caret,
                  int caretAfter, bool joinLast = false);

// Whether `length` cells with `count` of them replaced by `inserted` fit in
// `capacity`; beeps when they do not.
bool ReplacementFits(int length, int count, std::size_t inserted, int capacity);

// The `count` cells of `text` from `first` on with `attribute` set to
// `code`, or nothing when there are none or none would change.
std::optional<PageLine> AttributeEdit(const PageLine& text, std::size_t first, std::size_t count,
                                      CellAttribute attribute, char code);

// The step that Undo (or Redo) takes, or null when there is none.
const CellStep* StepToTake(CellHistory& history, bool modified, bool undo);

// The clipboard's keys: Ctrl with X, C, V, or A for the whole line.
enum class ClipboardCommand { None, Cut, Copy, Paste, SelectAll };
ClipboardCommand ClipboardCommandOf(const QKeyEvent& event);

// The cells a paste inserts, in the current attributes for plain text; with
// a beep, nothing when the clipboard holds none.
std::optional<PageLine> PastedCells(char size, char color, char blink);
void CopyCells(const PageLine& text, std::size_t first, std::size_t count);

}  // namespace pavrix
