// What the small dialogs hand back to the window that opened them; read
// after the dialog has closed.
#pragma once

#include <string>

namespace pavrix {

// True after OK of the page-number, Set Dimension and Message Property dialogs.
extern bool PageDialogResult;
// The page text of the page-number dialog after OK, trimmed, in Windows-1252.
extern std::string PageNumberText;

}  // namespace pavrix
