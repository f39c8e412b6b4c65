// The toolkit's own texts (the message boxes' Yes, No, Cancel and "Show
// Details...", the file dialog's buttons and labels) from section [Qt] of the
// language file, so that nothing of a dialog stays English.
#pragma once

#include <QTranslator>

namespace pavrix {

class LangTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
};

// Installs one LangTranslator in the application, once; with the second
// language off it translates nothing.
void InstallLangTranslator();

}  // namespace pavrix
