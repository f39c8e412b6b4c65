// The captions of this folder's windows from the language file.
#pragma once

namespace pavrix {

class frmConfig;

void LangApplyFrmConfig(frmConfig& window);

}  // namespace pavrix
