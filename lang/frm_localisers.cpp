#include "lang/frm_localisers.h"

#include <QAbstractButton>
#include <QLabel>

#include "core/frm_main.h"
#include "lang/lang_file.h"

namespace pavrix {

namespace {

struct CaptionKey {
    const char* key;
    QWidget* control;
};

void SetCaption(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}

QString Caption(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    return {};
}

// Each key in order, with the control's current caption as its default.
void ApplyCaptions(const QString& section, std::initializer_list<CaptionKey> rows) {
    for (const CaptionKey& row : rows) {
        SetCaption(row.control, LangRead(section, QLatin1String(row.key), Caption(row.control)));
    }
}

}  // namespace

void LangApplyFrmMain(frmMain& window) {
    ApplyCaptions(QStringLiteral("frmMain"), {
                                                 {"butMsgEdit.Caption", window.butMsgEdit},
                                                 {"butSchEdit.Caption", window.butSchEdit},
                                                 {"butCommand.Caption", window.butCommand},
                                                 {"butConfigEdit.Caption", window.butConfigEdit},
                                                 {"butEnd.Caption", window.butEnd},
                                                 {"lblCompanyName.Caption", window.lblCompanyName},
                                                 {"lblCopyRight.Caption", window.lblCopyRight},
                                             });
}

}  // namespace pavrix
