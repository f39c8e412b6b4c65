// Buttons of one row or grid at one width: that of the widest caption, so
// that a translated caption fits and a maximised window stretches none.
#pragma once

#include <QWidget>
#include <algorithm>
#include <initializer_list>

namespace pavrix {

inline void GiveOneWidth(std::initializer_list<QWidget*> controls) {
    int width = 0;
    for (QWidget* control : controls) {
        control->setMinimumWidth(0);
        control->setMaximumWidth(QWIDGETSIZE_MAX);
        width = std::max(width, control->sizeHint().width());
    }
    for (QWidget* control : controls) {
        control->setFixedWidth(width);
    }
}

}  // namespace pavrix
