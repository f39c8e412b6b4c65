// The Send Message dialog: downloads one message file into one page of one display.
#pragma once

#include "pages/qt_send_dialog.h"

namespace pavrix {

class frmSendMsg : public SendDialog {
    Q_OBJECT
public:
    explicit frmSendMsg(LinkFactory links, QWidget* parent = nullptr);

protected:
    bool ReadFileHeader(const QString& path, SignDimension& dimension, FileError& error) override;
    // Shown, and the first display of that dimension chosen (the list stays
    // as it is when none has it).
    void ShowDimension(const SignDimension& dimension, bool browsed) override;
    void Localise() override;
    void Send() override;

private:
    friend void LangApplyFrmSendMsg(frmSendMsg& window);

    QLabel* Label5 = nullptr;
};

}  // namespace pavrix
