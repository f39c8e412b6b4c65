// Caption localisation of the windows from the language file.
#pragma once

namespace pavrix {

class frmMain;
class frmConfig;
class frmCommand;
class frmPage;

void LangApplyFrmMain(frmMain& window);
void LangApplyFrmConfig(frmConfig& window);
void LangApplyFrmCommand(frmCommand& window);
void LangApplyFrmPage(frmPage& window);

}  // namespace pavrix
