// The Send Message dialog: downloads one message file into one page of one display.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "transfer/qt_transfer_dialog.h"

namespace pavrix {

class frmSendMsg : public TransferDialog {
    Q_OBJECT
public:
    explicit frmSendMsg(LinkFactory links, QWidget* parent = nullptr);

    QGroupBox* frameFile;
    QLabel* lblFileName;
    QLabel* LabelRow;
    QLabel* lblRow;
    QLabel* LabelCol;
    QLabel* lblCol;
    QPushButton* butBrowse;
    QGroupBox* FrameDestination;
    QLabel* LabelDisplayID;
    QComboBox* ComboID;
    QLabel* Label2;
    QLineEdit* txtPage;
    QLabel* Label5;
    QGroupBox* FrameStatus;
    QLabel* lblSendStatus;
    QPushButton* butSend;
    QPushButton* butDone;

    // The file to send is `copyPath`, a copy of the editor's unsaved content
    // of `fileName`, and the file label says so; Browse puts a file of the
    // disk in its place.
    void SetUnsavedCopy(const QString& copyPath, const QString& fileName);
    // What Send transmits: that copy, or the file the label names.
    QString FileToSend() const;
    // The dimension of the page to send, shown, and the first display of that
    // dimension chosen (the list stays as it is when none has it).
    void ShowPageDimension(int rows, int columns);

private slots:
    void onButBrowseClicked();
    void onButSendClicked();
    void onButDoneClicked();

private:
    void Load();
    void Browse();
    void Send();
    // The controls that a transfer disables.
    QList<QWidget*> TransferControls() const;

    QString m_browseName;   // what the file dialog held last; a cancel keeps it
    QString m_unsavedCopy;  // the editor's unsaved content, while it is the file to send
};

}  // namespace pavrix
