#include "lang/frm_localisers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include "core/frm_config.h"
#include "core/frm_main.h"
#include "lang/lang_file.h"
#include "link/dialog_results.h"
#include "link/frm_command.h"
#include "link/frm_page.h"
#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "pages/frm_send_msg.h"
#include "schedules/frm_delay.h"
#include "schedules/frm_schedule.h"
#include "schedules/frm_send_sch.h"

namespace pavrix {

namespace {

struct CaptionKey {
    const char* key;
    QWidget* control;
};

void SetCaption(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        frame->setTitle(text);
    } else if (control->isWindow()) {
        control->setWindowTitle(text);
    }
}

QString Caption(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        return frame->title();
    }
    return control->isWindow() ? control->windowTitle() : QString();
}

enum class Weight { Designed, Regular };

// Each key in order, with the control's current caption as its default. The
// rows marked not bold switch to regular weight, whether the key is there or not.
void ApplyCaptions(const QString& section, std::initializer_list<CaptionKey> rows,
                   Weight weight = Weight::Designed) {
    for (const CaptionKey& row : rows) {
        SetCaption(row.control, LangRead(section, QLatin1String(row.key), Caption(row.control)));
        if (weight == Weight::Regular) {
            QFont font = row.control->font();
            font.setBold(false);
            row.control->setFont(font);
        }
    }
}

// Entry i of a drop-down list from key `prefix` + "(i)", the entry itself by default.
void ApplyListEntries(const QString& section, const QString& prefix, QComboBox& list) {
    for (int i = 0; i < list.count(); ++i) {
        list.setItemText(
            i, LangRead(section, prefix + QStringLiteral("(%1)").arg(i), list.itemText(i)));
    }
}

}  // namespace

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

void LangApplyFrmConfig(frmConfig& window) {
    const QString section = QStringLiteral("frmConfig");
    ApplyCaptions(section, {
                               {"frmConfig.Caption", &window},
                               {"frmConfig.FrameSelection", window.FrameSelection},
                               {"frmConfig.optRS232", window.optRS232},
                               {"frmConfig.optTCPIP", window.optTCPIP},
                               {"frmConfig.FrameIDConfig", window.FrameIDConfig},
                           });
    ApplyCaptions(section,
                  {
                      {"frmConfig.lblIDNumber", window.lblIDNumber},
                      {"frmConfig.lblColor", window.lblColor},
                      {"frmConfig.lblRow", window.lblRow},
                      {"frmConfig.lblCol", window.lblCol},
                      {"frmConfig.butAdd", window.butAdd},
                      {"frmConfig.butRemove", window.butRemove},
                      {"frmConfig.butOK", window.butOK},
                      {"frmConfig.butCancel", window.butCancel},
                  },
                  Weight::Regular);
    ApplyCaptions(section, {
                               {"frmConfig.FrameComm", window.FrameComm},
                               {"frmConfig.PanelSerial", window.PanelSerial},
                               {"frmConfig.lblIPAdress", window.lblIPAdress},
                               {"frmConfig.lblIPport", window.lblIPport},
                               {"frmConfig.FrameBaudRate", window.FrameBaudRate},
                           });
}

void LangApplyFrmCommand(frmCommand& window) {
    const QString section = QStringLiteral("frmCommand");
    ApplyCaptions(section, {
                               {"frmCommand.Caption", &window},
                               {"frmCommand.FrameID", window.FrameID},
                               {"frmCommand.butSend", window.butSend},
                               {"frmCommand.butDone", window.butDone},
                           });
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

void LangApplyFrmMsgEditor(frmMsgEditor& window) {
    const QString section = QStringLiteral("frmMsgEditor");
    ApplyCaptions(section, {
                               {"frmMsgEditor.Caption", &window},
                               {"frmMsgEditor.frameFileFunction", window.frameFileFunction},
                           });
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

void LangApplyFrmSendMsg(frmSendMsg& window) {
    const QString section = QStringLiteral("frmSendMsg");
    ApplyCaptions(section, {
                               {"frmSendMsg.Caption", &window},
                               {"frmSendMsg.frameFile", window.frameFile},
                               {"frmSendMsg.butBrowse", window.butBrowse},
                               {"frmSendMsg.labelRow", window.LabelRow},
                               {"frmSendMsg.labelCol", window.LabelCol},
                               {"frmSendMsg.FrameDestination", window.FrameDestination},
                           });
    ApplyCaptions(section, {{"frmSendMsg.LabelDisplayID", window.LabelDisplayID}}, Weight::Regular);
    ApplyCaptions(section, {
                               {"frmSendMsg.FrameStatus", window.FrameStatus},
                               {"frmSendMsg.butSend", window.butSend},
                               {"frmSendMsg.butDone", window.butDone},
                           });
}

void LangApplyFrmSchedule(frmSchedule& window) {
    const QString section = QStringLiteral("frmSchedule");
    ApplyCaptions(section, {
                               {"frmSchedule.Caption", &window},
                               {"frmSchedule.Framefilename", window.Framefilename},
                           });
    ApplyCaptions(section,
                  {
                      {"frmSchedule.butNew", window.butNew},
                      {"frmSchedule.butOpen", window.butOpen},
                      {"frmSchedule.butSave", window.butSave},
                      {"frmSchedule.butSaveAs", window.butSaveAs},
                      {"frmSchedule.butSend", window.butSend},
                      {"frmSchedule.butExit", window.butExit},
                  },
                  Weight::Regular);
    ApplyCaptions(section, {
                               {"frmSchedule.FrameDimension", window.FrameDimension},
                               {"frmSchedule.labelRow", window.labelRow},
                               {"frmSchedule.labelCol", window.labelCol},
                               {"frmSchedule.FrameSchTable", window.FrameSchTable},
                           });
    // A heading keeps its English text unless the file names one.
    for (int column = 1; column <= 3; ++column) {
        const QString text = LangRead(section, QStringLiteral("TableTag%1").arg(column), QString());
        if (!text.isEmpty()) {
            window.SetTableCell(0, column, text);
        }
    }
    ApplyCaptions(section,
                  {
                      {"frmSchedule.butAdd", window.butAdd},
                      {"frmSchedule.butInsert", window.butInsert},
                      {"frmSchedule.butDelete", window.butDelete},
                      {"frmSchedule.butClear", window.butClear},
                  },
                  Weight::Regular);
}

void LangApplyFrmDelay(frmDelay& window) {
    const QString section = QStringLiteral("frmDelay");
    ApplyCaptions(section, {
                               {"frmDelay.Caption", &window},
                               {"frmDelay.FrameDelay", window.FrameDelay},
                               {"frmDelay.FrameFeature", window.FrameFeature},
                           });
    constexpr int kFeatureKeys = 10;
    const auto feature = [&section](int i) {
        return LangRead(section, QStringLiteral("ListFeature.List(%1)").arg(i), QString());
    };
    // A missing key leaves its entry out; the next one takes its place.
    for (int i = 0; i < kFeatureKeys; ++i) {
        const QString text = feature(i);
        if (!text.isEmpty()) {
            window.ListFeature->addItem(text);
        }
    }
    ApplyCaptions(section,
                  {
                      {"frmDelay.butOK", window.butOK},
                      {"frmDelay.butCancel", window.butCancel},
                  },
                  Weight::Regular);
    if (window.ListFeature->count() >= 3) {
        window.ListFeature->setCurrentRow(2);
    }
    for (int i = 0; i < kFeatureKeys; ++i) {
        if (feature(i) == PropertyFeature && i < window.ListFeature->count()) {
            window.ListFeature->setCurrentRow(i);
        }
    }
}

void LangApplyFrmSendSch(frmSendSch& window) {
    const QString section = QStringLiteral("frmSendSch");
    ApplyCaptions(section, {
                               {"frmSendSch.Caption", &window},
                               {"frmSendSch.frameFile", window.frameFile},
                               {"frmSendSch.butBrowse", window.butBrowse},
                               {"frmSendSch.LabelRow", window.LabelRow},
                               {"frmSendSch.LabelCol", window.LabelCol},
                               {"frmSendSch.FrameSchNo", window.FrameSchNo},
                               {"frmSendSch.lblSchNo", window.lblSchNo},
                               {"frmSendSch.FrameDestination", window.FrameDestination},
                           });
    ApplyCaptions(section, {{"frmSendSch.LabelDisplayID", window.LabelDisplayID}}, Weight::Regular);
    ApplyCaptions(section, {
                               {"frmSendSch.FrameStatus", window.FrameStatus},
                               {"frmSendSch.butSend", window.butSend},
                               {"frmSendSch.butDone", window.butDone},
                           });
}

}  // namespace pavrix
