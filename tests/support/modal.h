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

}  // namespace pavrix::testing
