// The captions of this folder's windows from the language file.
#pragma once

namespace pavrix {

class frmMsgEditor;
class frmDimension;
class frmSendMsg;

void LangApplyFrmMsgEditor(frmMsgEditor& window);
void LangApplyFrmDimension(frmDimension& window);
void LangApplyFrmSendMsg(frmSendMsg& window);

}  // namespace pavrix
