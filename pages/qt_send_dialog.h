// What the Send Message, Send Schedule and Send Scrolling Message dialogs
// share: the file row with Browse, the display list, the number field (page,
// schedule letter or row), the send status and Send / Done / Cancel.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "core/sign_dimension.h"
#include "platform/file_errors.h"
#include "transfer/qt_transfer_dialog.h"

namespace pavrix {

// What a window hands a send dialog: the file that Send transmits, what the
// file label shows for it (the file, or that it is an editor's unsaved
// content), and the dimension of its content when the window knows it.
struct SendDialogRequest {
    QString file;
    QString caption;
    std::optional<SignDimension> dimension;
};

// The object names and captions that make one send dialog of the base.
struct SendDialogNames {
    const char* window;
    const char* title;
    const char* fileFrame;
    const char* fileFrameCaption;
    const char* fileLabel;
    bool showsDimension;  // Row: and Col: beside Browse
    const char* destinationFrame;
    const char* idLabel;
    const char* idList;
    int idListWidth;
    bool idListWithAddress;
    const char* numberStart;  // what the dialog's number field starts with
    bool numberByteChecked;   // the field refuses characters without a byte
    bool numberHeldWhileSending;
    const char* statusFrame;
    const char* browseFilter;
    bool browseExclamation;  // "File not found!" rather than "File not found"
};

class SendDialog : public TransferDialog {
    Q_OBJECT
public:
    SendDialog(LinkFactory links, const SendDialogNames& names, QWidget* parent);

    // Takes the file, its caption and its dimension (when given) from a window.
    void Prepare(const SendDialogRequest& request);
    // What Send transmits: the file handed in or browsed last.
    const QString& FileToSend() const { return m_file; }

protected:
    // The construction steps, in the order of the dialog's tab chain; the
    // dialog makes its number label and field (m_numberLabel, m_numberField)
    // between BuildDestination and BuildStatusAndButtons.
    void BuildFileRow();
    void BuildDestination();
    void BuildStatusAndButtons();
    // The number row under the display list, with `hint` after the field.
    void LayOutDestinationWithNumber(QLabel* hint);
    // The display list alone; the number sits in a frame of the dialog's own.
    void LayOutDestinationAlone();
    // The frames from top to bottom, `middle` between destination and status.
    void ApplyLayout(const QList<QWidget*>& middle);
    void ConnectSignals();
    void Load();

    // False, with `error` naming the cause when known, when a browsed file
    // cannot be sent; `dimension` what its header gives.
    virtual bool ReadFileHeader(const QString& path, SignDimension& dimension,
                                FileError& error) = 0;
    virtual void ShowHeaderError(FileError error);
    // Shows the dimension of the file to send, read by Browse or handed in.
    virtual void ShowDimension(const SignDimension& dimension, bool browsed);
    virtual void Localise() = 0;
    virtual void Send() = 0;

    // The display-ID list entry chosen, in Windows-1252; empty when none is.
    std::string ChosenEntry() const;
    std::string NumberText() const;
    QList<QWidget*> TransferControls() const;
    void StartSend(std::unique_ptr<Transfer> transfer);

    QGroupBox* m_fileFrame = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* LabelRow = nullptr;
    QLabel* lblRow = nullptr;
    QLabel* LabelCol = nullptr;
    QLabel* lblCol = nullptr;
    QPushButton* butBrowse = nullptr;
    QGroupBox* m_destinationFrame = nullptr;
    QLabel* m_idLabel = nullptr;
    QComboBox* m_idList = nullptr;
    QLabel* m_numberLabel = nullptr;
    QLineEdit* m_numberField = nullptr;
    QGroupBox* m_statusFrame = nullptr;
    QLabel* lblSendStatus = nullptr;
    QPushButton* butSend = nullptr;
    QPushButton* butDone = nullptr;

private slots:
    void onButBrowseClicked();
    void onButSendClicked();
    void onButDoneClicked();

private:
    void Browse();

    const SendDialogNames& m_names;
    QString m_file;
    QString m_browseName;  // what the file dialog held last; a cancel keeps it
};

}  // namespace pavrix
