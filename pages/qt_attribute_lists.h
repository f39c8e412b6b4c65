// The colour and size drop-down lists of both message editors.
#pragma once

class QComboBox;

namespace pavrix {

// Append the 16 colour entries (or the 4 size entries) in code order and
// select the first, which fires the list's change handler with index 0.
void FillColorList(QComboBox& list);
void FillSizeList(QComboBox& list);

}  // namespace pavrix
