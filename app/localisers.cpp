/*
 * Puts the captions of the language file on three windows, with one function and one section of
 * that file for each. Controls are paired with their keys in a table handed to ApplyCaptions,
 * while grid headings are read one at a time through LangRead with their present text as the
 * fallback. Each window must have built its controls and headings first, since the functions fetch
 * them and create none.
 */
#include "app/localisers.h"

#include "app/frm_displays.h"
#include "app/frm_main.h"
#include "app/frm_transfer_log.h"
#include "lang/frm_localisers.h"
#include "lang/lang_file.h"

namespace pavrix {

// Keys here are the control's name followed by .Caption; the other two sections put the window's
// name in front instead.
void LangApplyFrmMain(frmMain& window) {
    ApplyCaptions(QStringLiteral("frmMain"), {
                                                 {"butMsgEdit.Caption", window.butMsgEdit},
                                                 {"butSchEdit.Caption", window.butSchEdit},
                                                 {"butCommand.Caption", window.butCommand},
                                                 {"butConfigEdit.Caption", window.butConfigEdit},
                                                 {"butEnd.Caption", window.butEnd},
                                                 {"butDisplays.Caption", window.butDisplays},
                                                 {"butShiftMsg.Caption", window.butShiftMsg},
                                                 {"lblCompanyName.Caption", window.lblCompanyName},
                                                 {"lblCopyRight.Caption", window.lblCopyRight},
                                             });
}

void LangApplyFrmDisplays(frmDisplays& window) {
    const QString section = QStringLiteral("frmDisplays");
    // Finds controls by object name rather than through members, so each string must match the
    // objectName given in the window, case included. With no such child findChild gives null, and
    // that null goes into the table.
    const auto control = [&window](const char* name) {
        return window.findChild<QWidget*>(QLatin1String(name));
    };
    ApplyCaptions(section, {
                               {"frmDisplays.Caption", &window},
                               {"frmDisplays.butRefresh", control("butRefresh")},
                               {"frmDisplays.chkAutoRefresh", control("chkAutoRefresh")},
                               {"frmDisplays.lblSeconds", control("lblSeconds")},
                               {"frmDisplays.lblGroup", control("lblGroup")},
                               {"frmDisplays.butPoll", control("butPoll")},
                               {"frmDisplays.butSetClock", control("butSetClock")},
                               {"frmDisplays.butRunPage", control("butRunPage")},
                               {"frmDisplays.butDeletePage", control("butDeletePage")},
                               {"frmDisplays.butDeleteAll", control("butDeleteAll")},
                               {"frmDisplays.butSendMsg", control("butSendMsg")},
                               {"frmDisplays.butSendSch", control("butSendSch")},
                               {"frmDisplays.butSendShift", control("butSendShift")},
                               {"frmDisplays.butTransferLog", control("butTransferLog")},
                               {"frmDisplays.butCancel", control("butCancel")},
                               {"frmDisplays.butDone", control("butDone")},
                           });
    // A column keeps its English caption unless the file names it.
    QStringList headers = window.board().headers();
    for (int i = 0; i < headers.size(); ++i) {
        // The key holds the column's position from zero, so the first column reads
        // GridDisplays.Col(0). Moving a column changes the key that captions it.
        headers[i] = LangRead(section, QStringLiteral("GridDisplays.Col(%1)").arg(i), headers[i]);
    }
    // The loop changed a local copy, so the board has to be given the whole list back.
    window.board().SetHeaders(headers);
}

// Uses the window's private members as its friend, and dereferences grdLog, so the grid must exist
// before the call.
void LangApplyFrmTransferLog(frmTransferLog& window) {
    const QString section = QStringLiteral("frmTransferLog");
    ApplyCaptions(section, {
                               {"frmTransferLog.Caption", &window},
                               {"frmTransferLog.lblDisplay", window.lblDisplay},
                               {"frmTransferLog.chkFailures", window.chkFailures},
                               {"frmTransferLog.lblSearch", window.lblSearch},
                               {"frmTransferLog.lblTransfers", window.lblTransfers},
                               {"frmTransferLog.butExport", window.butExport},
                               {"frmTransferLog.butRefresh", window.butRefresh},
                               {"frmTransferLog.butClose", window.butClose},
                           });
    // A column keeps its English caption unless the file names it.
    QTableWidget& grid = *window.grdLog;
    for (int i = 0; i < grid.columnCount(); ++i) {
        QTableWidgetItem* heading = grid.horizontalHeaderItem(i);
        // Qt gives null for a column without a header item; it is skipped, having no text to fall
        // back on.
        if (heading != nullptr) {
            heading->setText(
                LangRead(section, QStringLiteral("grdLog.Col(%1)").arg(i), heading->text()));
        }
    }
}

}  // namespace pavrix
