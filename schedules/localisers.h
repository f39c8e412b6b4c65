// The captions of this folder's windows from the language file.
#pragma once

namespace pavrix {

class frmSchedule;
class frmDelay;
class frmSendSch;

void LangApplyFrmSchedule(frmSchedule& window);
void LangApplyFrmDelay(frmDelay& window);
void LangApplyFrmSendSch(frmSendSch& window);

}  // namespace pavrix
