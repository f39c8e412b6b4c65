/*
 * Answers Qt's requests for the texts of its own dialogs from the language file. Qt passes a
 * context and a source text; a fixed table turns the pair into a key, and LangRead fetches that
 * key's value during the call.
 */
#include "lang/qt_lang_translator.h"

#include <QCoreApplication>
#include <cstring>

#include "lang/lang_file.h"

namespace pavrix {

namespace {

struct ToolkitText {
    const char* context;
    const char* source;
    const char* key;
};

// Both strings must equal what Qt passes, ampersand included: "&Yes" finds butYes, while "Yes"
// finds no row.
constexpr ToolkitText kToolkitTexts[] = {
    {"QPlatformTheme", "OK", "butOK"},
    {"QPlatformTheme", "Cancel", "butCancel"},
    {"QPlatformTheme", "&Yes", "butYes"},
    {"QPlatformTheme", "&No", "butNo"},
    {"QPlatformTheme", "Save", "butSave"},
    {"QPlatformTheme", "Open", "butOpen"},
    {"QPlatformTheme", "Close", "butClose"},
    {"QPlatformTheme", "Apply", "butApply"},
    {"QMessageBox", "Show Details...", "butShowDetails"},
    {"QMessageBox", "Hide Details...", "butHideDetails"},
    {"QFileDialog", "&Open", "butFileOpen"},
    {"QFileDialog", "&Save", "butFileSave"},
    {"QFileDialog", "Look in:", "lblLookIn"},
    {"QFileDialog", "File &name:", "lblFileName"},
    {"QFileDialog", "Files of type:", "lblFileType"},
};

}  // namespace

QString LangTranslator::translate(const char* context, const char* sourceText,
                                  const char* disambiguation, int n) const {
    (void)disambiguation;
    (void)n;
    // LanguageOn is tested on each call, so the translator may be installed before the flag is
    // set.
    if (!LanguageOn || context == nullptr || sourceText == nullptr) {
        return QString();
    }
    for (const ToolkitText& text : kToolkitTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0) {
            // An empty result keeps the toolkit's English text.
            return LangRead(QStringLiteral("Qt"), QLatin1String(text.key), QString());
        }
    }
    return QString();
}

void InstallLangTranslator() {
    // Set only once an application exists, so a call made too early leaves a later one free to
    // install. The application, as parent, deletes the translator.
    static LangTranslator* installed = nullptr;
    if (installed == nullptr && QCoreApplication::instance() != nullptr) {
        installed = new LangTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(installed);
    }
}

}  // namespace pavrix
