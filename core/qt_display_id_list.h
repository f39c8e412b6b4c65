// The display-ID drop-down list of the command and send dialogs.
#pragma once

#include <string>

class QAbstractItemView;
class QComboBox;

namespace pavrix {

// Appends one entry per configured display and selects the first, if any;
// its drop-down shows the entries' parts in columns. An item shows the colour
// type in the second language when it is on, and holds its display ID and its
// entry (DisplayIdListEntry) as values, which the windows read rather than
// the text.
void FillDisplayIdList(QComboBox& list, bool withAddress);

// The display ID of the chosen item, or -1 when none is chosen.
int ChosenDisplayId(const QComboBox& list);
// The entry of the chosen item, as a transfer takes it; empty when none.
std::string ChosenDisplayEntry(const QComboBox& list);

// Draws each entry's parts (separated by a tab or by blanks) in columns that
// line up, whatever the font: ID, dimension, colour type, address.
void ShowIdColumns(QAbstractItemView& view);

}  // namespace pavrix
