/*
 * Accepts a field's whole text when ToCp1252 can encode it, an empty one included; otherwise beeps
 * and answers Invalid.
 */
#include "platform/cp1252_validator.h"

#include "platform/code_page.h"
#include "platform/prompts.h"

namespace pavrix {

QValidator::State Cp1252Validator::validate(QString& input, int&) const {
    if (ToCp1252(input)) {
        return Acceptable;
    }
    ActivePrompts().Beep();
    return Invalid;
}

}  // namespace pavrix
