// What the small dialogs hand back to the window that opened them; read
// after the dialog has closed.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace pavrix {

// True after OK of the page-number, Set Dimension and Message Property dialogs.
extern bool PageDialogResult;
// The page text of the page-number dialog after OK, trimmed, in Windows-1252.
extern std::string PageNumberText;
// The dimension chosen in the Set Dimension dialog; set only by its OK.
extern std::int16_t ChosenRows;
extern std::int16_t ChosenColumns;
// The Message Property dialog's delay (1 to 99) and feature name: what it
// shows at start, and after OK what was accepted.
extern std::int16_t PropertyDelay;
extern QString PropertyFeature;

}  // namespace pavrix
