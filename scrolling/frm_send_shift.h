// The Send Scrolling Message dialog: downloads one scrolling file to one row
// of one display, always over the serial link.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "transfer/qt_transfer_dialog.h"

namespace pavrix {

class frmSendShift : public TransferDialog {
    Q_OBJECT
public:
    explicit frmSendShift(LinkFactory links, QWidget* parent = nullptr);

    QGroupBox* Source;
    QPushButton* butBrowse;
    QLabel* lblFileName;
    QGroupBox* Frame3D1;
    QLabel* Label1;
    QComboBox* ComboID;
    QLabel* Label2;
    QLineEdit* txtLine;
    QGroupBox* Frame3D2;
    QLabel* lblSendStatus;
    QPushButton* butSend;
    QPushButton* butDone;

    // The file to send is `copyPath`, a copy of the editor's unsaved content
    // of `fileName`, and the file label says so; Browse puts a file of the
    // disk in its place.
    void SetUnsavedCopy(const QString& copyPath, const QString& fileName);
    // What Send transmits: that copy, or the file the label names.
    QString FileToSend() const;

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
