// Windows name their controls as the program names them, so that tests and
// localisers find them by objectName.
#pragma once

#include <QObject>
#include <QString>

namespace pavrix {

template <typename T>
T* Named(T* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

// A named control with a designed caption: a label, button, check box or frame.
template <typename T, typename Parent>
T* Captioned(Parent* parent, const char* name, const char* caption) {
    return Named(new T(QLatin1String(caption), parent), name);
}

}  // namespace pavrix
