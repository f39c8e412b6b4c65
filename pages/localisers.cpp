/*
 * Puts language file texts on the widgets of three windows, one free function per window. Each
 * function names its window's section and hands lists of key and widget pairs to ApplyCaptions,
 * while the editor's two combo boxes go through ApplyListEntries. The calls are split where some
 * captions need Weight::Regular, since the weight applies to a whole call. The widgets are used
 * through the window's pointers, so a window must have built them before its function runs.
 */
#include "pages/localisers.h"

#include "lang/frm_localisers.h"
#include "lang/lang_file.h"
#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "pages/frm_send_msg.h"

namespace pavrix {

void LangApplyFrmMsgEditor(frmMsgEditor& window) {
    const QString section = QStringLiteral("frmMsgEditor");
    ApplyCaptions(section, {
                               {"frmMsgEditor.Caption", &window},
                               {"frmMsgEditor.frameFileFunction", window.frameFileFunction},
                           });
    // The weight is an argument of the call, not of a pair, so the file buttons have a list of
    // their own. A button moved to a neighbouring list would lose Weight::Regular.
    ApplyCaptions(section,
                  {
                      {"frmMsgEditor.butNew", window.butNew},
                      {"frmMsgEditor.butOpen", window.butOpen},
                      {"frmMsgEditor.butSave", window.butSave},
                      {"frmMsgEditor.butSaveAs", window.butSaveAs},
                      {"frmMsgEditor.butSend", window.butSend},
                      {"frmMsgEditor.butExit", window.butExit},
                  },
                  Weight::Regular);
    ApplyCaptions(section, {
                               {"frmMsgEditor.labelRow", window.labelRow},
                               {"frmMsgEditor.labelCol", window.labelCol},
                               {"frmMsgEditor.frameProperties", window.frameProperties},
                               {"frmMsgEditor.lblColor", window.lblColor},
                               {"frmMsgEditor.lblSize", window.lblSize},
                               {"frmMsgEditor.chkBlink", window.chkBlink},
                           });
    // Here the key names a whole list, and the combo box is passed by reference, so it must exist.
    ApplyListEntries(section, QStringLiteral("frmMsgEditor.ComboColor.List"), *window.ComboColor);
    ApplyListEntries(section, QStringLiteral("frmMsgEditor.ComboSize.List"), *window.ComboSize);
    ApplyCaptions(section, {{"frmMsgEditor.frameSpecial", window.frameSpecial}});
    ApplyCaptions(section,
                  {
                      {"frmMsgEditor.cmdAddDate", window.cmdAddDate},
                      {"frmMsgEditor.cmdAddTime", window.cmdAddTime},
                  },
                  Weight::Regular);
    ApplyCaptions(section, {{"frmMsgEditor.lblGraphic", window.lblGraphic}});
    ApplyCaptions(section, {{"frmMsgEditor.lblPreview", window.Preview->Caption()}});
    ApplyCaptions(section, {{"frmMsgEditor.butRecent", window.butRecent}}, Weight::Regular);
    // Copies the caption just applied, so it has to follow the butRecent call above; set earlier,
    // it would hold the previous text.
    window.butRecent->setAccessibleName(window.butRecent->text());
}

void LangApplyFrmDimension(frmDimension& window) {
    const QString section = QStringLiteral("frmDimension");
    ApplyCaptions(section, {
                               {"frmDimension.Caption", &window},
                               {"frmDimension.lblDimension", window.lblDimension},
                               {"frmDimension.FrameDimension", window.FrameDimension},
                           });
    ApplyCaptions(section,
                  {
                      {"frmDimension.butOK", window.butOK},
                      {"frmDimension.butCancel", window.butCancel},
                  },
                  Weight::Regular);
}

// frmSendMsg names this function as a friend, which opens its non-public members to it. The keys
// are strings of their own and need not match the members: "frmSendMsg.labelRow" fills LabelRow,
// and "frmSendMsg.Label2" fills m_numberLabel. Renaming a member therefore leaves its key as it
// is. Label5, the page range, has no pair here.
void LangApplyFrmSendMsg(frmSendMsg& window) {
    const QString section = QStringLiteral("frmSendMsg");
    ApplyCaptions(section, {
                               {"frmSendMsg.Caption", &window},
                               {"frmSendMsg.frameFile", window.m_fileFrame},
                               {"frmSendMsg.butBrowse", window.butBrowse},
                               {"frmSendMsg.labelRow", window.LabelRow},
                               {"frmSendMsg.labelCol", window.LabelCol},
                               {"frmSendMsg.FrameDestination", window.m_destinationFrame},
                           });
    // Only the display ID label takes Weight::Regular in this window, hence a call for a single
    // pair between two longer lists.
    ApplyCaptions(section, {{"frmSendMsg.LabelDisplayID", window.m_idLabel}}, Weight::Regular);
    ApplyCaptions(section, {
                               {"frmSendMsg.FrameStatus", window.m_statusFrame},
                               {"frmSendMsg.butSend", window.butSend},
                               {"frmSendMsg.butDone", window.butDone},
                               {"frmSendMsg.Label2", window.m_numberLabel},
                           });
    // The text that the window shows while its transfer runs, as the file
    // gives it for this window.
    ApplyCaptions(section, {{"frmSendMsg.butCancel", window.butCancel}});
}

}  // namespace pavrix
