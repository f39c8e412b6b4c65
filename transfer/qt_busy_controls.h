// The controls that a transfer disables, and the busy pointer shown meanwhile.
#pragma once

#include <QApplication>
#include <QList>
#include <QWidget>

namespace pavrix {

class BusyControls {
public:
    BusyControls() = default;
    BusyControls(const BusyControls&) = delete;
    BusyControls& operator=(const BusyControls&) = delete;
    // A window that goes while busy gives the pointer back.
    ~BusyControls() {
        if (m_waitCursor) {
            QApplication::restoreOverrideCursor();
        }
    }

    void Disable(const QList<QWidget*>& controls) {
        SetEnabled(controls, false);
        if (!m_waitCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_waitCursor = true;
        }
    }

    void Enable(const QList<QWidget*>& controls) {
        SetEnabled(controls, true);
        if (m_waitCursor) {
            QApplication::restoreOverrideCursor();
            m_waitCursor = false;
        }
    }

private:
    static void SetEnabled(const QList<QWidget*>& controls, bool enabled) {
        for (QWidget* control : controls) {
            control->setEnabled(enabled);
        }
    }

    bool m_waitCursor = false;  // one pointer pushed, however often Disable runs
};

}  // namespace pavrix
