// The Send Scrolling Message dialog: downloads one scrolling file to one row
// of one display, always over the serial link.
#pragma once

#include "pages/qt_send_dialog.h"

namespace pavrix {

class frmSendShift : public SendDialog {
    Q_OBJECT
public:
    explicit frmSendShift(LinkFactory links, QWidget* parent = nullptr);

protected:
    bool ReadFileHeader(const QString& path, SignDimension& dimension, FileError& error) override;
    void Localise() override;
    void Send() override;

private:
    friend void LangApplyFrmSendShift(frmSendShift& window);
};

}  // namespace pavrix
