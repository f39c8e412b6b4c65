// Answers a modal dialog that the code under test opens and waits on.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace pavrix::testing {

// Once a modal dialog of type T is the active modal window, runs `answer` on it.
template <typename T>
void AnswerNextModal(std::function<void(T&)> answer) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start();
}

// Closes, and counts, every modal dialog other than `window` (a modal editor)
// that opens while it lives: a test of a step that should open none then
// fails instead of waiting.
class DialogCloser {
public:
    explicit DialogCloser(const QWidget* window) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, window] {
            if (QWidget* dialog = QApplication::activeModalWidget();
                dialog != nullptr && dialog != window) {
                ++m_closed;
                dialog->close();
            }
        });
        m_timer.start();
    }
    int closed() const { return m_closed; }

private:
    QTimer m_timer;
    int m_closed = 0;
};

}  // namespace pavrix::testing
