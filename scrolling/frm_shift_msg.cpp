#include "scrolling/frm_shift_msg.h"

namespace pavrix {

frmShiftMsg::frmShiftMsg(QWidget* parent)
    : EnterlessDialog(parent),
      Frame3D1(new QGroupBox(QStringLiteral("Message File"), this)),
      butNew(new QPushButton(QStringLiteral("New"), Frame3D1)),
      butOpen(new QPushButton(QStringLiteral("Open"), Frame3D1)),
      butSave(new QPushButton(QStringLiteral("Save"), Frame3D1)),
      butSaveAs(new QPushButton(QStringLiteral("Save As"), Frame3D1)),
      butSend(new QPushButton(QStringLiteral("Send"), Frame3D1)),
      butExit(new QPushButton(QStringLiteral("Exit"), Frame3D1)),
      lblFileName(new QLabel(Frame3D1)),
      frameProperties(new QGroupBox(QStringLiteral("Format"), this)),
      Label1(new QLabel(QStringLiteral("Color"), frameProperties)),
      ComboColor(new QComboBox(frameProperties)),
      Label2(new QLabel(QStringLiteral("Size"), frameProperties)),
      ComboSize(new QComboBox(frameProperties)),
      chkBlink(new QCheckBox(QStringLiteral("Blinking"), frameProperties)),
      Picture1(new MsgLineArea(1, this)),
      Timer1(new QTimer(this)),
      Timer2(new QTimer(this)) {
    setWindowTitle(QStringLiteral("Scrolling Message Editor"));
}

}  // namespace pavrix
