// The Send Schedule dialog: downloads one schedule file, with its message
// files, into one schedule of one display.
#pragma once

#include "pages/qt_send_dialog.h"

namespace pavrix {

class frmSendSch : public SendDialog {
    Q_OBJECT
public:
    explicit frmSendSch(LinkFactory links, QWidget* parent = nullptr);

protected:
    bool ReadFileHeader(const QString& path, SignDimension& dimension, FileError& error) override;
    void ShowHeaderError(FileError error) override;
    // Shown, and kept for Send's check against the display.
    void ShowDimension(const SignDimension& dimension, bool browsed) override;
    void Localise() override;
    void Send() override;

private:
    friend void LangApplyFrmSendSch(frmSendSch& window);

    void BuildScheduleNumber();

    QGroupBox* FrameSchNo = nullptr;
    QLabel* Label2 = nullptr;
    // What Browse read from the file's header, or what the editor handed in.
    SignDimension m_dimension;
};

}  // namespace pavrix
