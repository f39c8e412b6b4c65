// The captions of the main window and the status board from the language file.
#pragma once

namespace pavrix {

class frmMain;
class frmDisplays;

void LangApplyFrmMain(frmMain& window);
void LangApplyFrmDisplays(frmDisplays& window);

}  // namespace pavrix
