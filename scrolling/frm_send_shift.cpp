#include "scrolling/frm_send_shift.h"

namespace pavrix {

frmSendShift::frmSendShift(QWidget* parent)
    : EnterlessDialog(parent),
      Source(new QGroupBox(QStringLiteral("Scrolling Message File"), this)),
      butBrowse(new QPushButton(QStringLiteral("Browse"), Source)),
      lblFileName(new QLabel(Source)),
      Frame3D1(new QGroupBox(QStringLiteral("Destination"), this)),
      Label1(new QLabel(QStringLiteral("ID Number"), Frame3D1)),
      ComboID(new QComboBox(Frame3D1)),
      Label2(new QLabel(QStringLiteral(" Line :"), Frame3D1)),
      txtLine(new QLineEdit(Frame3D1)),
      Frame3D2(new QGroupBox(QStringLiteral("Send Status"), this)),
      lblSendStatus(new QLabel(Frame3D2)),
      butSend(new QPushButton(QStringLiteral("Send"), this)),
      butDone(new QPushButton(QStringLiteral("Done"), this)),
      Comm1(new QSerialPort(this)),
      Winsock1(new QTcpSocket(this)),
      Timer1(new TransferTimer(this)) {
    setWindowTitle(QStringLiteral("Send Scrolling Message"));
}

void frmSendShift::reject() { EnterlessDialog::reject(); }

void frmSendShift::onButBrowseClicked() {}
void frmSendShift::onButSendClicked() {}
void frmSendShift::onButDoneClicked() {}
void frmSendShift::Load() {}
void frmSendShift::Browse() {}
void frmSendShift::Send() {}
QList<QWidget*> frmSendShift::TransferControls() const { return {}; }

}  // namespace pavrix
