/*
 * Puts the texts of the language file on the controls of the scrolling editor and of its Send
 * dialog. Each function pairs keys from one section, named after the window, with the controls
 * that receive the texts. As friends of the window classes they reach controls that are not
 * public. The editor's Load calls its function only when LanguageOn is set, and evens out the
 * button widths afterwards.
 */
#include "scrolling/localisers.h"

#include "lang/frm_localisers.h"
#include "lang/lang_file.h"
#include "scrolling/frm_send_shift.h"
#include "scrolling/frm_shift_msg.h"

namespace pavrix {

void LangApplyFrmShiftMsg(frmShiftMsg& window) {
    const QString section = QStringLiteral("frmShiftMsg");
    ApplyCaptions(section, {
                               {"frmShiftMsg.Caption", &window},
                               {"frmShiftMsg.Frame3D1", window.Frame3D1},
                           });
    // A call of its own, because only these buttons are given Weight::Regular.
    ApplyCaptions(section,
                  {
                      {"frmShiftMsg.butNew", window.butNew},
                      {"frmShiftMsg.butOpen", window.butOpen},
                      {"frmShiftMsg.butSave", window.butSave},
                      {"frmShiftMsg.butSaveAs", window.butSaveAs},
                      {"frmShiftMsg.butSend", window.butSend},
                      {"frmShiftMsg.butExit", window.butExit},
                      {"frmShiftMsg.butRecent", window.butRecent},
                  },
                  Weight::Regular);
    // Has to follow the captions, so that a screen reader announces the translated text and not
    // the earlier one.
    window.butRecent->setAccessibleName(window.butRecent->text());
    ApplyCaptions(section, {
                               {"frmShiftMsg.frameProperties", window.frameProperties},
                               {"frmShiftMsg.Label1", window.Label1},
                               {"frmShiftMsg.Label2", window.Label2},
                               {"frmShiftMsg.chkBlink", window.chkBlink},
                               {"frmShiftMsg.lblPreview", window.Preview->Caption()},
                           });
    // Both lists have to be filled before this, as Load does.
    ApplyListEntries(section, QStringLiteral("frmShiftMsg.ComboColor.List"), *window.ComboColor);
    ApplyListEntries(section, QStringLiteral("frmShiftMsg.ComboSize.List"), *window.ComboSize);
}

// The keys are the language file's names and differ from the members: Frame3D1 goes to
// m_destinationFrame, Label1 to m_idLabel. Renaming a member must leave its key as it is.
void LangApplyFrmSendShift(frmSendShift& window) {
    const QString section = QStringLiteral("frmSendShift");
    ApplyCaptions(section, {
                               {"frmSendShift.Caption", &window},
                               {"frmSendShift.Source", window.m_fileFrame},
                               {"frmSendShift.butBrowse", window.butBrowse},
                               {"frmSendShift.Frame3D1", window.m_destinationFrame},
                               {"frmSendShift.Label1", window.m_idLabel},
                               {"frmSendShift.Label2", window.m_numberLabel},
                               {"frmSendShift.Frame3D2", window.m_statusFrame},
                               {"frmSendShift.butSend", window.butSend},
                               {"frmSendShift.butDone", window.butDone},
                           });
    // The text that the window shows while its transfer runs, as the file
    // gives it for this window.
    ApplyCaptions(section, {{"frmSendShift.butCancel", window.butCancel}});
}

}  // namespace pavrix
