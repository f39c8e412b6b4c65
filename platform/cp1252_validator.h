// A text field filter: a typed character that Windows-1252 cannot hold is
// refused with the beep rather than stored wrongly.
#pragma once

#include <QValidator>

namespace pavrix {

class Cp1252Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace pavrix
