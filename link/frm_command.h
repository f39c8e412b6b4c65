// The command dialog: poll, set the clock, delete pages, run a page.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPort>
#include <QTcpSocket>

#include "link/qt_busy_controls.h"
#include "link/transfer_timer.h"
#include "platform/qt_enterless_dialog.h"

namespace pavrix {

// Enter clicks no button: in the list it would run the selected command.
class frmCommand : public EnterlessDialog {
    Q_OBJECT
public:
    explicit frmCommand(QWidget* parent = nullptr);

    QGroupBox* FrameID;
    QComboBox* ComboID;
    QFrame* PanelCommand;
    QListWidget* ListCommand;
    QFrame* PanelButtons;
    QPushButton* butSend;
    QPushButton* butDone;
    QSerialPort* Comm1;
    QTcpSocket* Winsock1;
    TransferTimer* Timer1;

    void DisableCommandControls();
    void EnableCommandControls();

public slots:
    void reject() override;

private slots:
    void onButSendClicked();
    void onButDoneClicked();

private:
    void Load();
    void Send();

    BusyControls m_busyControls;
    bool m_busy = false;  // a Send is running; it cannot start again or close the dialog
};

}  // namespace pavrix
