// The command dialog: poll, set the clock, delete pages, run a page.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <optional>
#include <string>

#include "link/transfer_task.h"
#include "transfer/qt_transfer_dialog.h"

namespace pavrix {

// Enter clicks no button: in the list it would run the selected command.
class frmCommand : public TransferDialog {
    Q_OBJECT
public:
    explicit frmCommand(LinkFactory links, QWidget* parent = nullptr);

private slots:
    void onButSendClicked();
    void onButDoneClicked();

private:
    friend void LangApplyFrmCommand(frmCommand& window);

    void ApplyLayout();
    void ConnectSignals();
    void Load();
    void Send();
    // The page dialog, while the transfer waits for its answer.
    Task<std::optional<std::string>> AskPageNumber();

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
};

}  // namespace pavrix
