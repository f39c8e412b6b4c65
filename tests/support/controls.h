// A window's control found by its objectName, as a test drives it.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

namespace pavrix::testing {

// The child of `window` named `name`; a failure of the test, and a null
// pointer, when it has none of type T.
template <typename T = QWidget>
T* Control(const QObject& window, const char* name) {
    T* control = window.findChild<T*>(QLatin1String(name));
    if (control == nullptr) {
        ADD_FAILURE() << "no control " << name << " in " << window.objectName().toStdString();
    }
    return control;
}

template <typename T = QWidget>
T* Control(const QObject* window, const char* name) {
    return Control<T>(*window, name);
}

}  // namespace pavrix::testing
