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

}  // namespace pavrix
