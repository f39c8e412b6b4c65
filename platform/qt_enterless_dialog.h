// A dialog in which Enter typed into a field clicks no default button: in the
// editors and send dialogs the default would be New or Browse. A button with
// the focus still takes Enter.
#pragma once

#include <QDialog>
#include <QKeyEvent>

namespace pavrix {

class EnterlessDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

}  // namespace pavrix
