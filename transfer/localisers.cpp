#include "transfer/localisers.h"

#include "lang/frm_localisers.h"
#include "lang/lang_file.h"
#include "transfer/frm_command.h"
#include "transfer/frm_page.h"

namespace pavrix {

void LangApplyFrmCommand(frmCommand& window) {
    const QString section = QStringLiteral("frmCommand");
    ApplyCaptions(section, {
                               {"frmCommand.Caption", &window},
                               {"frmCommand.FrameID", window.FrameID},
                               {"frmCommand.FrameStatus", window.FrameStatus},
                               {"frmCommand.butSend", window.butSend},
                               {"frmCommand.butDone", window.butDone},
                           });
    // The text that the window shows while its transfer runs, as the file
    // gives it for this window.
    ApplyCaptions(section, {{"frmCommand.butCancel", window.butCancel}});
    // A command keeps its English name unless the file names it.
    for (int i = 0; i < window.ListCommand->count(); ++i) {
        const QString text =
            LangRead(section, QStringLiteral("ListCommand.List(%1)").arg(i), QString());
        if (!text.isEmpty()) {
            window.ListCommand->item(i)->setText(text);
        }
    }
}

void LangApplyFrmPage(frmPage& window) {
    ApplyCaptions(QStringLiteral("frmPage"), {
                                                 {"frmPage.Caption", &window},
                                                 {"frmPage.lblPageNo", window.lblPageNo},
                                                 {"frmPage.butOk", window.butOk},
                                                 {"frmPage.butCancel", window.butCancel},
                                             });
}

}  // namespace pavrix
