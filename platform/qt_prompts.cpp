/*
 * Shows messages and file dialogs as modal Qt windows over the active window and hands the
 * operator's choice back in the program's own types. Both kinds of message end in the same
 * QMessageBox, which differs only by its detail text. A file choice uses the request's filter
 * string twice: first split into the name filters of the dialog, then, for a save, to find the
 * pattern of the filter that was picked. Both uses depend on the filters keeping the order they
 * have in the string.
 */
#include "platform/qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace pavrix {

namespace {

QMessageBox::Icon BoxIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Critical:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case PromptButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case PromptButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case PromptButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

PromptAnswer QtPrompts::Message(const QString& text, const QString& title, PromptIcon icon,
                                PromptButtons buttons) {
    return MessageWithDetail(text, QString(), title, icon, buttons);
}

PromptAnswer QtPrompts::MessageWithDetail(const QString& text, const QString& detail,
                                          const QString& title, PromptIcon icon,
                                          PromptButtons buttons) {
    // With no active window the parent is null, and the box stands on its own.
    QMessageBox box(BoxIcon(icon), title.isEmpty() ? kDefaultTitle : title, text,
                    BoxButtons(buttons), QApplication::activeWindow());
    if (!detail.isEmpty()) {
        box.setDetailedText(detail);
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return PromptAnswer::Yes;
        case QMessageBox::No:
            return PromptAnswer::No;
        case QMessageBox::Cancel:
            return PromptAnswer::Cancel;
        default:
            // Closing a question box with Escape or its title bar cancels it.
            return SafestAnswer(buttons);
    }
}

// Reads the parts in pairs: "Message File(*.msg)|*.msg|All|*.*" gives "Message File(*.msg)" and
// "All (*)". A last part without a partner is dropped, so an empty string gives no filters.
QStringList FileDialogNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& label = parts[i];
        QString pattern = parts[i + 1];
        // "*.*" means every file, also those without a dot.
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt separates the patterns of one filter by blanks: "*.a;*.b" becomes "*.a *.b".
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A label that already ends with its pattern, "Message File(*.msg)", is
        // a filter the dialog reads as it stands.
        if (pattern == parts[i + 1] && label.endsWith('(' + pattern + ')')) {
            filters << label;
        } else {
            // Both arguments go in with one call, so a "%2" inside a label stays as it is.
            filters << QStringLiteral("%1 (%2)").arg(label, pattern);
        }
    }
    return filters;
}

std::optional<QString> QtPrompts::ChooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.title, FileDialogStartDir(request));
    // Any name is accepted, also one that does not exist yet; the caller checks
    // it, and asks before a save replaces a file, as the scripted prompts of
    // the tests see it.
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = FileDialogNameFilters(request.filter);
    dialog.setNameFilters(filters);
    // The index counts from 1. One outside the list leaves the dialog's own choice of filter.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    QString chosen = dialog.selectedFiles().constFirst();
    if (request.save) {
        // The dialog tells the picked filter only as text, so its place in the list is looked up
        // and counted from 1, as filterIndex is. A text not found gives 0.
        chosen = WithFilterExtension(
            chosen,
            FilterPattern(request.filter, int(filters.indexOf(dialog.selectedNameFilter())) + 1));
    }
    // Runs only for an accepted choice, with the extension already added; a cancel returns before
    // it.
    RememberFileDialogChoice(request, chosen);
    return chosen;
}

void QtPrompts::Beep() { QApplication::beep(); }

}  // namespace pavrix
