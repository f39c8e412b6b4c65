// An editor window that asks its save question before it closes, whether by
// its Exit button, Escape or the window frame, so that nothing typed is lost
// by closing.
#pragma once

#include <QCloseEvent>

#include "platform/qt_enterless_dialog.h"

namespace pavrix {

class PromptedEditor : public EnterlessDialog {
public:
    using EnterlessDialog::EnterlessDialog;

    // Escape asks as Exit does.
    void reject() override { ExitEditor(); }

    // The document differs from its file: set by every change, cleared by
    // every successful write.
    bool Modified() const { return m_modified; }

protected:
    // A successful write of the document to its file, or its Open.
    void TakeAsSaved() {
        m_modified = false;
        m_fileHoldsDocument = true;
    }
    // A new document, which its file does not hold until a save.
    void TakeAsNew() {
        m_modified = false;
        m_fileHoldsDocument = false;
    }
    // The file holds what the editor shows: Send sends that file rather than
    // a copy.
    bool FileHoldsDocument() const { return m_fileHoldsDocument && !m_modified; }

    bool m_modified = false;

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

private:
    void CloseEditor() {
        m_closing = true;  // the question has been answered; the close goes through
        Closing();
        QDialog::done(QDialog::Accepted);
    }

    bool m_closing = false;
    bool m_fileHoldsDocument = false;
};

}  // namespace pavrix
