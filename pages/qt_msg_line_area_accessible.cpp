/*
 * Lets a screen reader read a line area as editable text. A factory registered with Qt wraps a
 * MsgLineArea in an interface object, whose answers on text, caret and character places are worked
 * out afresh from readText(), so no copy can go stale. In the other direction AnnounceEdit, a
 * method of MsgLineArea itself, reports changes: it compares the current text with m_announced and
 * sends a text event and a caret event as needed.
 */
#include "pages/qt_msg_line_area_accessible.h"

#include <QAccessible>
#include <algorithm>

#include "pages/char_canvas.h"

namespace pavrix {

namespace {

QAccessibleInterface* LineAreaFactory(const QString&, QObject* object) {
    if (auto* area = qobject_cast<MsgLineArea*>(object)) {
        return new MsgLineAreaAccessible(area);
    }
    // Null lets Qt go on to other factories for objects that are no line areas.
    return nullptr;
}

}  // namespace

MsgLineAreaAccessible::MsgLineAreaAccessible(MsgLineArea* area)
    : QAccessibleWidget(area, QAccessible::EditableText) {}

MsgLineArea* MsgLineAreaAccessible::area() const { return static_cast<MsgLineArea*>(widget()); }

void* MsgLineAreaAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // The text interface is the second base class, whose address within the object differs;
        // the caller gets a bare void*, so the cast must be made here.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString MsgLineAreaAccessible::text(QAccessible::Text type) const {
    switch (type) {
        case QAccessible::Name:
            if (!area()->accessibleName().isEmpty()) {
                return area()->accessibleName();
            }
            return QStringLiteral("Line %1").arg(area()->line());
        case QAccessible::Value:
            return area()->readText().text;
        case QAccessible::Description:
            if (!area()->accessibleDescription().isEmpty()) {
                return area()->accessibleDescription();
            }
            return QStringLiteral(
                "The characters of the line, one cell each, in the colours and sizes the panel "
                "shows");
        default:
            return QAccessibleWidget::text(type);
    }
}

QAccessible::State MsgLineAreaAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    return state;
}

void MsgLineAreaAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

int MsgLineAreaAccessible::cursorPosition() const {
    const MsgLineArea::ReadText read = area()->readText();
    return std::clamp(read.caret, 0, int(read.text.size()));
}

QString MsgLineAreaAccessible::text(int startOffset, int endOffset) const {
    const QString text = area()->readText().text;
    // -1 asks for the text up to its end.
    if (endOffset < 0 || endOffset > text.size()) {
        endOffset = int(text.size());
    }
    // Clamped against the end already corrected, so a reversed range is empty: (8, 3) on 10
    // characters gives start 3, length 0.
    startOffset = std::clamp(startOffset, 0, endOffset);
    return text.mid(startOffset, endOffset - startOffset);
}

int MsgLineAreaAccessible::characterCount() const { return int(area()->readText().text.size()); }

// One character is one cell; the cells from the first one shown on sit side
// by side from the left edge. The cell after the last character is where the
// caret stands at the end of the line.
QRect MsgLineAreaAccessible::characterRect(int offset) const {
    const MsgLineArea::ReadText read = area()->readText();
    if (offset < read.firstShown || offset > read.text.size()) {
        return {};
    }
    // With 12-pixel cells and character 5 the first one shown, offset 7 lies at x = 2 * 12 + 1 =
    // 25.
    const QRect cell((offset - read.firstShown) * kCellWidth + 1, 0, kCellWidth, area()->height());
    return QRect(area()->mapToGlobal(cell.topLeft()), cell.size());
}

int MsgLineAreaAccessible::offsetAtPoint(const QPoint& point) const {
    const MsgLineArea::ReadText read = area()->readText();
    const QPoint local = area()->mapFromGlobal(point);
    if (!area()->rect().contains(local)) {
        return -1;
    }
    // The inverse of characterRect: x = 25 with firstShown 5 gives 5 + 24 / 12 = 7. Pixel 0 counts
    // to the first cell, and the place after the last character gives -1.
    const int offset = read.firstShown + std::max(0, local.x() - 1) / kCellWidth;
    return offset < read.text.size() ? offset : -1;
}

QString MsgLineAreaAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

void InstallMsgLineAreaAccessible() {
    // The constructor of a line area comes here each time; the static's initialiser runs once, so
    // one factory is registered.
    static const bool installed = [] {
        QAccessible::installFactory(&LineAreaFactory);
        return true;
    }();
    (void)installed;
}

void MsgLineArea::AnnounceEdit() {
    if (!QAccessible::isActive()) {
        return;
    }
    const ReadText now = readText();
    // The new state becomes the baseline for the next call, whichever events are sent below.
    const ReadText before = std::exchange(m_announced, now);
    if (now.text != before.text) {
        // The change is what lies between the common start and the common end.
        const QString& a = before.text;
        const QString& b = now.text;
        qsizetype head = 0;
        while (head < a.size() && head < b.size() && a[head] == b[head]) {
            ++head;
        }
        qsizetype tail = 0;
        // The tail may not reach into the head, or repeated characters would count twice: "AA" to
        // "A" gives head 1, tail 0 and one "A" removed at 1.
        while (tail < a.size() - head && tail < b.size() - head &&
               a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
            ++tail;
        }
        const QString removed = a.mid(head, a.size() - head - tail);
        const QString inserted = b.mid(head, b.size() - head - tail);
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(this, int(head), inserted);
            QAccessible::updateAccessibility(&event);
        } else if (inserted.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, int(head), removed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, int(head), removed, inserted);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Sent after the text event, and also for a text change that leaves the caret in place, as
    // when the character after it is deleted.
    if (now.caret != before.caret || now.text != before.text) {
        QAccessibleTextCursorEvent event(this, now.caret);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace pavrix
