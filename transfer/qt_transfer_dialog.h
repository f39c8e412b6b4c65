// What every window that runs a transfer shares: while it runs, the busy
// pointer, its controls disabled, its status in the status element and an
// enabled "Cancel" (Escape too); once it has told its outcome, the window
// usable again; once it has ended (its link closed, its record written),
// its messages in their order.
#pragma once

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "link/link_factory.h"
#include "platform/qt_enterless_dialog.h"
#include "transfer/qt_busy_controls.h"
#include "transfer/transfer.h"

class QCloseEvent;

namespace pavrix {

class TransferDialog : public EnterlessDialog {
    Q_OBJECT
public:
    // Its transfers run on links that `links` makes.
    explicit TransferDialog(LinkFactory links, QWidget* parent = nullptr);
    ~TransferDialog() override;

    bool transferRunning() const { return m_transfer != nullptr; }
    // The transfer that runs, or none.
    Transfer* transfer() const { return m_transfer.get(); }

public slots:
    // Escape: cancels a running transfer; otherwise closes the window.
    void reject() override;
    // The window stays while a transfer runs.
    void done(int result) override;

signals:
    // After a transfer has ended and its messages have been shown.
    void transferEnded(pavrix::TransferResult result);

protected:
    // Shown and enabled only while a transfer runs.
    QPushButton* butCancel;

    const LinkFactory& links() const { return m_links; }
    // Runs the transfer: `controls` (when any: with the busy pointer) stay
    // disabled while it runs, `status` (when given) shows its status text,
    // cleared after a success; after a failure or a cancel it stays until the
    // next transfer starts.
    void StartTransfer(std::unique_ptr<Transfer> transfer, QList<QWidget*> controls,
                       QLabel* status = nullptr);
    // Disables `controls` under the busy pointer until the running transfer
    // has ended and its messages are told.
    void HoldControls(QList<QWidget*> controls);
    void closeEvent(QCloseEvent* event) override;
    // Notes the program's quit request, which closes every window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Conclude();
    void End(TransferResult result);

    LinkFactory m_links;
    BusyControls m_busyControls;
    std::unique_ptr<Transfer> m_transfer;
    QList<QWidget*> m_controls;
    QLabel* m_status = nullptr;
    bool m_concluded = false;
    bool m_quitting = false;  // the program or the session asked to quit
};

}  // namespace pavrix
