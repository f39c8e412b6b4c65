// What the send dialogs share: their translated messages, and platform errors
// counted as the failure of the step that raised them.
#pragma once

#include <QString>
#include <exception>

#include "lang/lang_file.h"
#include "link/link_layer.h"
#include "platform/prompts.h"

namespace pavrix {

// A message box of the English text as LangTranslate gives it, the "!" after
// the translation.
inline void ShowTranslated(const char* english, bool exclamation = false) {
    QString text = LangTranslate(QLatin1String(english));
    if (exclamation) {
        text += QLatin1Char('!');
    }
    ShowMessage(text);
}

// Errors that the platform raises inside a check or a transfer count as its failure.
template <typename Step, typename Result = bool>
Result Guarded(Step step, Result failed = false) {
    try {
        return step();
    } catch (const std::exception&) {
        return failed;
    }
}

}  // namespace pavrix
