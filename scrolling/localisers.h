// The captions of this folder's windows from the language file.
#pragma once

namespace pavrix {

class frmShiftMsg;
class frmSendShift;

void LangApplyFrmShiftMsg(frmShiftMsg& window);
void LangApplyFrmSendShift(frmSendShift& window);

}  // namespace pavrix
