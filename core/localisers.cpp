/*
 * Puts the language file's texts on the configuration dialog, in one pass over its widgets.
 * ApplyCaptions takes lists that pair a key with a widget, all in the section frmConfig. The
 * column headings of the device list are not widgets, so they are read one by one with LangRead.
 * The dialog's widgets and the header's columns must exist before the call.
 */
#include "core/localisers.h"

#include "core/frm_config.h"
#include "lang/frm_localisers.h"
#include "lang/lang_file.h"

namespace pavrix {

void LangApplyFrmConfig(frmConfig& window) {
    const QString section = QStringLiteral("frmConfig");
    ApplyCaptions(section, {
                               {"frmConfig.Caption", &window},
                               {"frmConfig.FrameSelection", window.FrameSelection},
                               {"frmConfig.optRS232", window.optRS232},
                               {"frmConfig.optTCPIP", window.optTCPIP},
                               {"frmConfig.FrameIDConfig", window.FrameIDConfig},
                           });
    // The weight is an argument for the whole call, so the widgets that get Weight::Regular have a
    // list of their own.
    ApplyCaptions(section,
                  {
                      {"frmConfig.lblIDNumber", window.lblIDNumber},
                      {"frmConfig.lblColor", window.lblColor},
                      {"frmConfig.lblRow", window.lblRow},
                      {"frmConfig.lblCol", window.lblCol},
                      {"frmConfig.lblName", window.lblName},
                      {"frmConfig.lblGroups", window.lblGroups},
                      {"frmConfig.lblNewGroup", window.lblNewGroup},
                      {"frmConfig.butNewGroup", window.butNewGroup},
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
                               {"frmConfig.lblSerialDevices", window.lblSerialDevices},
                           });
    // A column keeps its English caption unless the file names it.
    QTreeWidgetItem& headings = *window.ListSerialDevices->headerItem();
    // These keys carry no "frmConfig." prefix: the first column is ListSerialDevices.Col(0). The
    // fallback is the text the heading has at that moment, so after an earlier run it is that
    // run's text.
    for (int i = 0; i < headings.columnCount(); ++i) {
        headings.setText(i, LangRead(section, QStringLiteral("ListSerialDevices.Col(%1)").arg(i),
                                     headings.text(i)));
    }
}

}  // namespace pavrix
