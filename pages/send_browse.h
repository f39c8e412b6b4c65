// The first step of every send dialog's Browse: the file the operator chose.
#pragma once

#include <QString>
#include <optional>

#include "lang/lang_file.h"
#include "pages/page_send_checks.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "transfer/send_dialog_support.h"

namespace pavrix {

// Shows the open-file dialog "Browse" in the program folder with `filter`
// (first filter selected), starting from the name it held last; a cancel keeps
// that name. Nothing, after "File not found" (and "!" when `exclamation`), when
// the name is empty or no such file exists.
inline std::optional<QString> BrowseSendFile(const QString& filter, QString& browseName,
                                             bool exclamation = true) {
    const FileDialogRequest request{QStringLiteral("Browse"), ProgramDir(), browseName, filter, 1};
    if (const std::optional<QString> chosen = ActivePrompts().ChooseFile(request)) {
        browseName = *chosen;
    }
    if (!IsExistingFile(browseName)) {
        ShowMessageWithDetail(
            LangTranslate(QStringLiteral("File not found")) + (exclamation ? "!" : ""),
            FileNotFoundDetail(browseName));
        return std::nullopt;
    }
    return browseName;
}

}  // namespace pavrix
