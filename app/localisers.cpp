#include "app/localisers.h"

#include "app/frm_main.h"
#include "lang/frm_localisers.h"

namespace pavrix {

void LangApplyFrmMain(frmMain& window) {
    ApplyCaptions(QStringLiteral("frmMain"), {
                                                 {"butMsgEdit.Caption", window.butMsgEdit},
                                                 {"butSchEdit.Caption", window.butSchEdit},
                                                 {"butCommand.Caption", window.butCommand},
                                                 {"butConfigEdit.Caption", window.butConfigEdit},
                                                 {"butEnd.Caption", window.butEnd},
                                                 {"lblCompanyName.Caption", window.lblCompanyName},
                                                 {"lblCopyRight.Caption", window.lblCopyRight},
                                             });
}

}  // namespace pavrix
