// The display-ID drop-down list of the command and send dialogs.
#pragma once

class QComboBox;

namespace pavrix {

// Appends one entry per configured display and selects the first, if any.
void FillDisplayIdList(QComboBox& list, bool withAddress);

}  // namespace pavrix
