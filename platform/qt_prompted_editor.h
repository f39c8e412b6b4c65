// An editor window that asks its save question before it closes, whether by
// its Exit button, Escape or the window frame, so that nothing typed is lost
// by closing. Its title names its file and shows "*" while the document
// differs from it.
#pragma once

#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <functional>

#include "platform/prompts.h"
#include "platform/qt_enterless_dialog.h"
#include "platform/save_target.h"

namespace pavrix {

class PromptedEditor : public EnterlessDialog {
public:
    using EnterlessDialog::EnterlessDialog;

    // Escape asks as Exit does.
    void reject() override { ExitEditor(); }

    // The document differs from its file: set by every change, cleared by
    // every successful write.
    bool Modified() const { return m_modified; }

    // The window's own caption, without the file name and the mark; the
    // language file's when the window is localised.
    const QString& Caption() const { return m_caption; }

protected:
    // A successful write of the document to its file, or its Open.
    void TakeAsSaved() {
        m_modified = false;
        m_fileHoldsDocument = true;
        FileTaken(m_documentFile);
    }
    // A new document, which its file does not hold until a save.
    void TakeAsNew() {
        m_modified = false;
        m_fileHoldsDocument = false;
    }
    // The file holds what the editor shows: Send sends that file rather than
    // a copy.
    bool FileHoldsDocument() const { return m_fileHoldsDocument && !m_modified; }

    // The document's file, as the title names it.
    void ShowDocumentFile(const QString& path) {
        m_documentFile = path;
        UpdateTitle();
    }

    // Save, and the save question's Yes, write the document's own file. A
    // document never saved or opened here has only its default name, where a
    // file may lie that it did not write (an earlier document's, another
    // program's): replacing that one is asked first.
    bool MayWriteOwnFile(const QString& path) const {
        return m_fileHoldsDocument || !WouldReplace(path) || AskToReplace(path);
    }

    // The save question before an operation that would drop the changes,
    // asked only while there are any: Yes writes them with `write`, and the
    // operation goes on only when they are safe on disk; No goes on without
    // them; Cancel stays.
    bool AnswerSaveQuestion(PromptAnswer (*ask)(), const std::function<bool()>& write) {
        if (!m_modified) {
            return true;
        }
        switch (ask()) {
            case PromptAnswer::Yes:
                if (!write()) {
                    return false;
                }
                TakeAsSaved();
                return true;
            case PromptAnswer::No:
                return true;
            default:
                return false;
        }
    }

    // Runs after every Open and every successful write, with the file.
    virtual void FileTaken(const QString& path) { (void)path; }

    // Assigned like a flag; every change of it shows in the title.
    class ModifiedMark {
    public:
        explicit ModifiedMark(PromptedEditor& editor) : m_editor(editor) {}
        ModifiedMark& operator=(bool value) {
            if (value != m_value) {
                m_value = value;
                m_editor.UpdateTitle();
            }
            return *this;
        }
        operator bool() const { return m_value; }

    private:
        PromptedEditor& m_editor;
        bool m_value = false;
    };
    ModifiedMark m_modified{*this};

    // The question that Exit asks; false when the editor is to stay open
    // (Cancel, or a write that failed).
    virtual bool ExitPrompt() = 0;
    // Runs as the editor closes.
    virtual void Closing() {}

    // Exit: the question, then closing.
    void ExitEditor() {
        if (ExitPrompt()) {
            CloseEditor();
        }
    }

    void closeEvent(QCloseEvent* event) override {
        if (m_closing) {
            event->accept();
            return;
        }
        if (ExitPrompt()) {
            CloseEditor();
            event->accept();
        } else {
            event->ignore();
        }
    }

    // A title set from outside (the window's own, the language file's) is
    // its caption, shown after the file name.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange && windowTitle() != m_shownTitle) {
            m_caption = windowTitle();
            UpdateTitle();
        }
        EnterlessDialog::changeEvent(event);
    }

private:
    void UpdateTitle() {
        // The editors' names may use either separator.
        const QString name =
            QFileInfo(QString(m_documentFile).replace(QLatin1Char('\\'), QLatin1Char('/')))
                .fileName();
        m_shownTitle = name.isEmpty() ? m_caption
                                      : name + (m_modified ? QStringLiteral("*") : QString()) +
                                            QStringLiteral(" - ") + m_caption;
        setWindowTitle(m_shownTitle);
    }

    void CloseEditor() {
        m_closing = true;  // the question has been answered; the close goes through
        Closing();
        QDialog::done(QDialog::Accepted);
    }

    bool m_closing = false;
    bool m_fileHoldsDocument = false;
    QString m_documentFile;
    QString m_caption;
    QString m_shownTitle;
};

}  // namespace pavrix
