// Caption localisation of the windows from the language file.
#pragma once

namespace pavrix {

class frmMain;
class frmConfig;
class frmCommand;
class frmPage;
class frmMsgEditor;
class frmDimension;
class frmSendMsg;
class frmSchedule;
class frmDelay;
class frmSendSch;

void LangApplyFrmMain(frmMain& window);
void LangApplyFrmConfig(frmConfig& window);
void LangApplyFrmCommand(frmCommand& window);
void LangApplyFrmPage(frmPage& window);
void LangApplyFrmMsgEditor(frmMsgEditor& window);
void LangApplyFrmDimension(frmDimension& window);
void LangApplyFrmSendMsg(frmSendMsg& window);
void LangApplyFrmSchedule(frmSchedule& window);
void LangApplyFrmDelay(frmDelay& window);
void LangApplyFrmSendSch(frmSendSch& window);

}  // namespace pavrix
