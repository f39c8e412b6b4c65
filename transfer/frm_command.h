// The command dialog: poll, set the clock, delete pages, run a page.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPort>
#include <QTcpSocket>

#include "link/transfer_timer.h"
#include "transfer/qt_transfer_dialog.h"

namespace pavrix {

// Enter clicks no button: in the list it would run the selected command.
class frmCommand : public TransferDialog {
    Q_OBJECT
public:
    explicit frmCommand(QWidget* parent = nullptr);

    QGroupBox* FrameID;
    QComboBox* ComboID;
    QFrame* PanelCommand;
    QListWidget* ListCommand;
    // What became of the last command when the window has no message for it
    // (a cancel).
    QGroupBox* FrameStatus;
    QLabel* lblStatus;
    QFrame* PanelButtons;
    QPushButton* butSend;
    QPushButton* butDone;
    QSerialPort* Comm1;
    QTcpSocket* Winsock1;
    TransferTimer* Timer1;

private slots:
    void onButSendClicked();
    void onButDoneClicked();

private:
    void Load();
    void Send();
};

}  // namespace pavrix
