// The main window's captions from the language file.
#pragma once

namespace pavrix {

class frmMain;

void LangApplyFrmMain(frmMain& window);

}  // namespace pavrix
