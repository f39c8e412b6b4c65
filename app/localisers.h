// The captions of the main window, the status board and the transfer log
// from the language file.
#pragma once

namespace pavrix {

class frmMain;
class frmDisplays;
class frmTransferLog;

void LangApplyFrmMain(frmMain& window);
void LangApplyFrmDisplays(frmDisplays& window);
void LangApplyFrmTransferLog(frmTransferLog& window);

}  // namespace pavrix
