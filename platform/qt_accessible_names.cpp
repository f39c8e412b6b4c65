/*
 * Gives unnamed controls an accessible name from the text shown next to them. Buddy labels are
 * handled first and group boxes second, and a control that already has a name is skipped, so a
 * label wins over a group title and a second run changes no name already set.
 */
#include "platform/qt_accessible_names.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace pavrix {

namespace {

bool IsControl(const QWidget& widget) {
    return widget.focusPolicy() != Qt::NoFocus && !qobject_cast<const QLabel*>(&widget) &&
           !qobject_cast<const QAbstractButton*>(&widget) && widget.focusProxy() == nullptr;
}

// The controls of a group box, its own children and theirs; a composite
// control (a combo box's list, a view's viewport) counts once.
QList<QWidget*> GroupControls(const QGroupBox& group) {
    QList<QWidget*> controls;
    for (QWidget* widget : group.findChildren<QWidget*>()) {
        // Buttons are counted although they are never named here: a group with one field and one
        // button has two controls, so its title names neither.
        if (!IsControl(*widget) && !qobject_cast<QAbstractButton*>(widget)) {
            continue;
        }
        bool inner = false;
        for (const QWidget* outer : controls) {
            // Only controls already taken are compared, so this relies on findChildren listing a
            // parent before its children.
            inner = inner || outer->isAncestorOf(widget);
        }
        // Widgets in a window of their own, such as a popup, do not count for the group.
        if (!inner && widget->window() == group.window()) {
            controls.append(widget);
        }
    }
    return controls;
}

}  // namespace

QString NameFromCaption(const QString& caption) {
    QString name;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" is a shown ampersand, a single one marks the mnemonic.
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            // Skips the marker and keeps what follows: "Save && E&xit" becomes "Save & Exit". An
            // '&' at the very end is kept.
            ++i;
        }
        name += caption[i];
    }
    name = name.trimmed();
    if (name.endsWith(u':')) {
        name.chop(1);
    }
    return name.trimmed();
}

void NameControlsAfterLabels(QWidget& window) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        if (control != nullptr && control->accessibleName().isEmpty()) {
            control->setAccessibleName(NameFromCaption(label->text()));
        }
    }
    for (const QGroupBox* group : window.findChildren<QGroupBox*>()) {
        const QList<QWidget*> controls = GroupControls(*group);
        if (controls.size() == 1 && IsControl(*controls.front()) &&
            controls.front()->accessibleName().isEmpty()) {
            controls.front()->setAccessibleName(NameFromCaption(group->title()));
        }
    }
}

}  // namespace pavrix
