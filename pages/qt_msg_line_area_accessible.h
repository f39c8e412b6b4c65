// What a screen reader sees of a line area: an editable line named "Line N"
// whose text and caret it can read.
#pragma once

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

#include "pages/qt_msg_line_area.h"

namespace pavrix {

class MsgLineAreaAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MsgLineAreaAccessible(MsgLineArea* area);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    // The caret is the editor's: it moves by the keys and clicks the editor takes.
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    MsgLineArea* area() const;
};

// Makes every line area answer through MsgLineAreaAccessible; once is enough.
void InstallMsgLineAreaAccessible();

}  // namespace pavrix
