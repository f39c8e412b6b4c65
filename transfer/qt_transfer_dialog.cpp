#include "transfer/qt_transfer_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <vector>

#include "lang/lang_file.h"
#include "platform/prompts.h"
#include "platform/qt_named.h"

namespace pavrix {

TransferDialog::TransferDialog(LinkFactory links, QWidget* parent)
    : EnterlessDialog(parent),
      butCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "butCancel")),
      m_links(std::move(links)) {
    butCancel->setAccessibleName(QStringLiteral("Cancel"));
    butCancel->hide();
    connect(butCancel, &QPushButton::clicked, this, [this] {
        if (m_transfer) {
            m_transfer->cancel();
        }
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        if (m_transfer) {
            m_quitting = true;
        }
    });
}

bool TransferDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) {
        m_quitting = true;
    }
    return EnterlessDialog::eventFilter(watched, event);
}

TransferDialog::~TransferDialog() {
    // A window that goes (the program quits) stops its transfer first.
    m_transfer.reset();
}

void TransferDialog::StartTransfer(std::unique_ptr<Transfer> transfer, QList<QWidget*> controls,
                                   QLabel* status) {
    if (m_transfer) {
        return;
    }
    m_status = status;
    m_concluded = false;
    m_quitting = false;
    // The program's quit request is watched only while the transfer runs.
    qApp->installEventFilter(this);
    // A window that passes no controls holds them itself, when its transfer says so.
    if (!controls.isEmpty()) {
        HoldControls(std::move(controls));
    }
    butCancel->setText(LangTranslate(QStringLiteral("Cancel")));
    butCancel->setEnabled(true);
    butCancel->show();
    butCancel->setFocus();
    if (m_status) {
        m_status->clear();
        connect(transfer.get(), &Transfer::statusChanged, m_status, &QLabel::setText);
    }
    connect(transfer.get(), &Transfer::concluded, this, [this] { Conclude(); });
    // The transfer is dropped once its steps have unwound, from the event
    // loop; its messages are told then, with its link closed and its record
    // written.
    connect(
        transfer.get(), &Transfer::finished, this, [this](TransferResult result) { End(result); },
        Qt::QueuedConnection);
    m_transfer = std::move(transfer);
    m_transfer->start();
}

void TransferDialog::HoldControls(QList<QWidget*> controls) {
    m_controls = std::move(controls);
    m_busyControls.Disable(m_controls);
}

void TransferDialog::Conclude() {
    if (m_concluded) {
        return;
    }
    m_concluded = true;
    butCancel->hide();
}

void TransferDialog::End(TransferResult result) {
    if (!m_transfer) {
        return;
    }
    Conclude();
    const std::vector<TransferMessage> messages = m_transfer->messages();
    m_transfer.reset();
    qApp->removeEventFilter(this);
    // Told in their order, the window still busy and its status
    // shown; a window that goes with the program tells nothing more.
    if (!m_quitting) {
        for (const TransferMessage& message : messages) {
            ShowMessageWithDetail(message.text, message.detail, message.title, message.icon);
        }
    }
    m_busyControls.Enable(m_controls);
    m_controls.clear();
    // A transfer that did not succeed keeps its last status (where it
    // stopped, or the cancel) until the next one starts.
    if (m_status && (result == TransferResult::Succeeded || result == TransferResult::Sent)) {
        m_status->clear();
    }
    // A session logout that was cancelled meanwhile leaves the window as it was.
    m_quitting = false;
    emit transferEnded(result);
}

void TransferDialog::reject() {
    if (m_transfer) {
        m_transfer->cancel();
        return;
    }
    QDialog::reject();
}

void TransferDialog::done(int result) {
    if (!m_transfer || m_quitting) {
        QDialog::done(result);
    }
}

void TransferDialog::closeEvent(QCloseEvent* event) {
    // The window stays while its transfer runs ("Cancel" or Escape stops it);
    // when the program or the session quits, the transfer stops and the window goes.
    if (m_transfer) {
        if (!m_quitting) {
            event->ignore();
            return;
        }
        m_transfer->cancel();
        m_busyControls.Enable(m_controls);
        event->accept();
        QDialog::done(QDialog::Rejected);
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace pavrix
