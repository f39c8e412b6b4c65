// The captions of this folder's windows from the language file.
#pragma once

namespace pavrix {

class frmCommand;
class frmPage;

void LangApplyFrmCommand(frmCommand& window);
void LangApplyFrmPage(frmPage& window);

}  // namespace pavrix
