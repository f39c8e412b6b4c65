/*
 * Puts the texts of the language file on the three schedule windows, each from the section that
 * bears the window's name. Most texts go through ApplyCaptions as pairs of key and widget, while
 * table headings and the feature list are read key by key. The functions write straight into the
 * windows' private controls as friends, so a window must have built its controls before it calls
 * its function.
 */
#include "schedules/localisers.h"

#include "lang/frm_localisers.h"
#include "lang/lang_file.h"
#include "schedules/frm_delay.h"
#include "schedules/frm_schedule.h"
#include "schedules/frm_send_sch.h"

namespace pavrix {

void LangApplyFrmSchedule(frmSchedule& window) {
    const QString section = QStringLiteral("frmSchedule");
    ApplyCaptions(section, {
                               {"frmSchedule.Caption", &window},
                               {"frmSchedule.Framefilename", window.Framefilename},
                           });
    // The weight applies to a whole call, so the buttons have a call of their own, apart from the
    // frames and labels.
    ApplyCaptions(section,
                  {
                      {"frmSchedule.butNew", window.butNew},
                      {"frmSchedule.butOpen", window.butOpen},
                      {"frmSchedule.butSave", window.butSave},
                      {"frmSchedule.butSaveAs", window.butSaveAs},
                      {"frmSchedule.butSend", window.butSend},
                      {"frmSchedule.butExit", window.butExit},
                      {"frmSchedule.butRecent", window.butRecent},
                  },
                  Weight::Regular);
    // Copied after the captions are applied, so that assistive tools read out the translated text.
    window.butRecent->setAccessibleName(window.butRecent->text());
    ApplyCaptions(section, {
                               {"frmSchedule.FrameDimension", window.FrameDimension},
                               {"frmSchedule.labelRow", window.labelRow},
                               {"frmSchedule.labelCol", window.labelCol},
                               {"frmSchedule.FrameSchTable", window.FrameSchTable},
                               {"frmSchedule.Label3", window.Label3},
                           });
    // A heading keeps its English text unless the file names one.
    for (int column = 1; column <= 3; ++column) {
        // The empty default is how a missing key is recognised. Row 0 goes to the header items, so
        // setting a heading leaves the current cell and the selection alone.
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

// Fills the feature list as well as the captions, and then chooses its current row. The features
// are appended, so a second call on the same window would list them twice. m_start must be set
// before the call.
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
    // The third feature is the choice when the starting feature matches none of the keys. A
    // shorter list gets no default here.
    if (window.ListFeature->count() >= 3) {
        window.ListFeature->setCurrentRow(2);
    }
    // Runs after the default so that a match replaces it: a start feature equal to the text of key
    // 0 moves the choice from row 2 to row 0. The comparison is exact, so padding or different
    // case would not match. If two keys have the same text, the later one wins.
    for (int i = 0; i < kFeatureKeys; ++i) {
        if (feature(i) == window.m_start.feature && i < window.ListFeature->count()) {
            window.ListFeature->setCurrentRow(i);
        }
    }
}

void LangApplyFrmSendSch(frmSendSch& window) {
    const QString section = QStringLiteral("frmSendSch");
    ApplyCaptions(section, {
                               {"frmSendSch.Caption", &window},
                               {"frmSendSch.frameFile", window.m_fileFrame},
                               {"frmSendSch.butBrowse", window.butBrowse},
                               {"frmSendSch.LabelRow", window.LabelRow},
                               {"frmSendSch.LabelCol", window.LabelCol},
                               {"frmSendSch.FrameSchNo", window.FrameSchNo},
                               {"frmSendSch.lblSchNo", window.m_numberLabel},
                               {"frmSendSch.FrameDestination", window.m_destinationFrame},
                           });
    // Separate from the call above only for its regular weight, which would otherwise apply to the
    // frames and labels too.
    ApplyCaptions(section, {{"frmSendSch.LabelDisplayID", window.m_idLabel}}, Weight::Regular);
    ApplyCaptions(section, {
                               {"frmSendSch.FrameStatus", window.m_statusFrame},
                               {"frmSendSch.butSend", window.butSend},
                               {"frmSendSch.butDone", window.butDone},
                           });
    // The text that the window shows while its transfer runs, as the file
    // gives it for this window.
    ApplyCaptions(section, {{"frmSendSch.butCancel", window.butCancel}});
}

}  // namespace pavrix
