/*
 * Puts texts from one section of the language file onto live Qt controls, with the text already
 * there as the default. Caption reads that default and SetCaption writes the result back, so a
 * missing key leaves a caption as it was, up to the length limit of LangRead. LanguageOn is not
 * looked at here: a call applies the file whatever the switch says.
 */
#include "lang/frm_localisers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "lang/lang_file.h"

namespace pavrix {

namespace {

// A control of another kind that is no window is left alone without a sign. The pointer must not
// be null, since the last test calls isWindow() on it.
void SetCaption(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        frame->setTitle(text);
    } else if (control->isWindow()) {
        control->setWindowTitle(text);
    }
}

// Keep the kinds and their order as in SetCaption, or a default would be read from one property
// and written to another.
QString Caption(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        return frame->title();
    }
    return control->isWindow() ? control->windowTitle() : QString();
}

}  // namespace

void ApplyCaptions(const QString& section, std::initializer_list<CaptionKey> rows, Weight weight) {
    for (const CaptionKey& row : rows) {
        SetCaption(row.control, LangRead(section, QLatin1String(row.key), Caption(row.control)));
        if (weight == Weight::Regular) {
            QFont font = row.control->font();
            font.setBold(false);
            row.control->setFont(font);
        }
    }
}

void ApplyListEntries(const QString& section, const QString& prefix, QComboBox& list) {
    for (int i = 0; i < list.count(); ++i) {
        // Entries count from 0: prefix "ListFeature.List" and i = 3 give the key
        // "ListFeature.List(3)".
        list.setItemText(
            i, LangRead(section, prefix + QStringLiteral("(%1)").arg(i), list.itemText(i)));
    }
}

}  // namespace pavrix
