// The Scrolling Message Editor: one attributed line of up to 1000 characters,
// shown 30 at a time on a canvas that scrolls sideways.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "pages/qt_msg_line_area.h"
#include "platform/qt_enterless_dialog.h"
#include "scrolling/shift_file.h"

namespace pavrix {

class frmShiftMsg : public EnterlessDialog {
    Q_OBJECT
public:
    explicit frmShiftMsg(QWidget* parent = nullptr);

    QGroupBox* Frame3D1;
    QPushButton* butNew;
    QPushButton* butOpen;
    QPushButton* butSave;
    QPushButton* butSaveAs;
    QPushButton* butSend;
    QPushButton* butExit;
    QLabel* lblFileName;
    QGroupBox* frameProperties;
    QLabel* Label1;
    QComboBox* ComboColor;
    QLabel* Label2;
    QComboBox* ComboSize;
    QCheckBox* chkBlink;
    MsgLineArea* Picture1;
    QTimer* Timer1;  // caret, 400 ms
    QTimer* Timer2;  // attribute blinking, 700 ms

    const ShiftMessage& Message() const { return m_message; }
    bool Modified() const { return m_modified; }
    const QString& FileName() const { return m_fileName; }
    int Cursor() const { return m_cursor; }
    int FirstVisible() const { return m_firstVisible; }

private:
    ShiftMessage m_message;
    int m_cursor = 0;
    int m_firstVisible = 0;
    bool m_modified = false;
    QString m_fileName;
};

}  // namespace pavrix
