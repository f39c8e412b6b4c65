// The display-ID drop-down list of the command and send dialogs.
#pragma once

class QAbstractItemView;
class QComboBox;

namespace pavrix {

// Appends one entry per configured display and selects the first, if any;
// its drop-down shows the entries' parts in columns.
void FillDisplayIdList(QComboBox& list, bool withAddress);

// Draws each entry's parts (separated by a tab or by blanks) in columns that
// line up, whatever the font: ID, dimension, colour type, address.
void ShowIdColumns(QAbstractItemView& view);

}  // namespace pavrix
