// The captions of this folder's windows from the language file.
#pragma once

class QComboBox;

namespace pavrix {

class frmSchedule;
class frmDelay;
class frmSendSch;

void LangApplyFrmSchedule(frmSchedule& window);
// The schedule editor's weekday list, "*" and Sunday to Saturday.
void LangApplyWeekdays(QComboBox& list);
void LangApplyFrmDelay(frmDelay& window);
void LangApplyFrmSendSch(frmSendSch& window);

}  // namespace pavrix
