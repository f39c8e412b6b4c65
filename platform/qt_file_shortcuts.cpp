/*
 * Ties four key sequences to an editor's file buttons by clicking the button itself, so that keys
 * and mouse run the same code; all four button pointers must be set.
 */
#include "platform/qt_file_shortcuts.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace pavrix {

void AddFileShortcuts(QWidget& editor, const FileButtons& buttons) {
    const struct {
        QAbstractButton* button;
        QKeySequence keys;
    } shortcuts[] = {{buttons.newFile, QKeySequence(Qt::CTRL | Qt::Key_N)},
                     {buttons.open, QKeySequence(Qt::CTRL | Qt::Key_O)},
                     {buttons.save, QKeySequence(Qt::CTRL | Qt::Key_S)},
                     {buttons.saveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}};
    for (const auto& shortcut : shortcuts) {
        QAbstractButton* button = shortcut.button;
        // The editor is the parent and deletes the shortcut with itself.
        auto* keys = new QShortcut(shortcut.keys, &editor);
        // With the button as context object, the connection ends when the button is destroyed, so
        // the captured pointer is not used afterwards.
        QObject::connect(keys, &QShortcut::activated, button, [button] {
            if (button->isEnabled() && button->isVisible()) {
                button->click();
            }
        });
        // A tool tip set earlier is left as it is.
        if (button->toolTip().isEmpty()) {
            button->setToolTip(shortcut.keys.toString(QKeySequence::NativeText));
        }
    }
}

}  // namespace pavrix
