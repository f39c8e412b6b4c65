// The link of one transfer: open it, send a frame, wait for its
// acknowledgement, pause, close it. Every step is awaited; the serial link,
// the TCP link and the dry run each own their device, timer and counters, so
// that any number of transfers run at once.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTcpSocket>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/link_layer.h"
#include "link/transfer_task.h"
#include "link/transfer_timer.h"

namespace pavrix {

enum class LinkKind { Serial, Tcp, None };

// "RS232" and "TCPIP" name a link; anything else names none.
LinkKind LinkKindForSendMode(std::string_view sendMode);

enum class LinkOpenResult { Opened, SerialFailed, TcpFailed };

// What the operator is told when a link cannot be opened (English, before
// translation); empty for a link that opened.
const char* LinkOpenFailureText(LinkOpenResult result);

class AsyncLink {
public:
    virtual ~AsyncLink() = default;
    virtual LinkKind kind() const = 0;

    // Opens the link; for TCP the host and port come from the display-ID
    // list entry. With no link there is nothing to open.
    virtual Task<LinkOpenResult> Open(std::string displayIdEntry) = 0;
    // False when the frame could not be written; with no link nothing is
    // sent. Done once the frame has left (on a serial line: its last byte).
    virtual Task<bool> Send(std::string frame) = 0;
    // The acknowledgement wait of the link; with no link the attempt fails.
    virtual Task<bool> WaitAck(int displayId) = 0;
    // WaitTicks on the link's timer.
    virtual Task<void> Pause(int milliseconds) = 0;
    // Drops whatever the panel sent that nobody waited for.
    virtual void DiscardInput() = 0;
    // Closes the link once what it holds has left.
    virtual Task<void> Close() = 0;

    // Stops the link at once: every wait ends, nothing more is written, the
    // device is closed. For cancelling a transfer.
    virtual void Stop() = 0;
    virtual bool stopped() const = 0;

    // For the detail text of a failure: where the link goes (the device, or
    // host:port), and why its last step failed, worded for the operator.
    virtual QString address() const = 0;
    QString failureCause() const { return m_failureCause; }
    // The other end closed the connection during the last step that failed.
    bool closedByPeer() const { return m_closedByPeer; }

    // The most attempts that one frame took since the last reset: the
    // exchanges count each attempt as it starts.
    int mostAttempts() const { return m_mostAttempts; }
    void NoteAttempt(int attempt) { m_mostAttempts = std::max(m_mostAttempts, attempt); }
    void ResetAttempts() { m_mostAttempts = 0; }

    // True for a link that sends nowhere (the dry run).
    virtual bool dryRun() const { return false; }

protected:
    void SetFailureCause(QString cause, bool closedByPeer = false) {
        m_failureCause = std::move(cause);
        m_closedByPeer = closedByPeer;
    }

private:
    QString m_failureCause;
    bool m_closedByPeer = false;
    int m_mostAttempts = 0;
};

// The serial and TCP links share the waits and the timer.
class DeviceLink : public AsyncLink {
public:
    explicit DeviceLink(TransferTimer* timer);

    TransferTimer& timer() { return *m_timer; }
    Task<void> Pause(int milliseconds) override;
    void Stop() override;
    bool stopped() const override { return m_stop.stopped(); }

protected:
    virtual void CloseNow() = 0;
    // What the outcome of a wait means for the operator, stored as the cause.
    bool Settle(AckOutcome outcome, bool deviceOpen);

    LinkStop m_stop;

private:
    std::unique_ptr<TransferTimer> m_ownTimer;
    TransferTimer* m_timer;
};

// Over a serial port at LinkSettings' port and rate. A frame has been sent
// once its bytes have left at the port's bit rate; an attempt first drops
// what an earlier one left unsent; the close waits for the output to leave.
class SerialLink : public DeviceLink {
public:
    // Without a port or timer the link makes its own; it opens `line`.
    explicit SerialLink(QSerialPort* port = nullptr, TransferTimer* timer = nullptr,
                        SerialLine line = CurrentSerialLine());

    QSerialPort& port() { return *m_port; }
    LinkKind kind() const override { return LinkKind::Serial; }
    Task<LinkOpenResult> Open(std::string displayIdEntry) override;
    Task<bool> Send(std::string frame) override;
    Task<bool> WaitAck(int displayId) override;
    void DiscardInput() override;
    Task<void> Close() override;
    QString address() const override;
    // Why the port did not open; empty after an open that worked.
    QString openFailureCause() const { return SerialOpenFailureCause(*m_port); }

private:
    void CloseNow() override;

    std::unique_ptr<QSerialPort> m_ownPort;
    QSerialPort* m_port;
    SerialLine m_line;
};

// Over a TCP client to the host and port of the display's entry.
class TcpLink : public DeviceLink {
public:
    explicit TcpLink(QTcpSocket* client = nullptr, TransferTimer* timer = nullptr);

    QTcpSocket& client() { return *m_client; }
    LinkKind kind() const override { return LinkKind::Tcp; }
    Task<LinkOpenResult> Open(std::string displayIdEntry) override;
    Task<bool> Send(std::string frame) override;
    Task<bool> WaitAck(int displayId) override;
    void DiscardInput() override;
    Task<void> Close() override;
    QString address() const override { return m_address; }

private:
    void CloseNow() override;
    void SetClosedCause();

    std::unique_ptr<QTcpSocket> m_ownClient;
    QTcpSocket* m_client;
    QString m_address;
};

// A send mode that names no link: nothing opens, no frame leaves, every
// wait fails; pauses take their time as on a real link.
class NoLink : public DeviceLink {
public:
    explicit NoLink(TransferTimer* timer = nullptr) : DeviceLink(timer) {}

    LinkKind kind() const override { return LinkKind::None; }
    Task<LinkOpenResult> Open(std::string) override;
    Task<bool> Send(std::string) override;
    Task<bool> WaitAck(int) override;
    void DiscardInput() override {}
    Task<void> Close() override;
    QString address() const override { return QString(); }

private:
    void CloseNow() override {}
};

// Sends nowhere: hands every frame that the link would send to `output` and
// takes it as acknowledged. Pauses take no time.
class DryRunLink : public AsyncLink {
public:
    DryRunLink(LinkKind kind, std::function<void(const std::string&)> output);

    LinkKind kind() const override { return m_kind; }
    Task<LinkOpenResult> Open(std::string) override;
    Task<bool> Send(std::string frame) override;
    Task<bool> WaitAck(int displayId) override;
    Task<void> Pause(int) override;
    void DiscardInput() override {}
    Task<void> Close() override;
    void Stop() override { m_stopped = true; }
    bool stopped() const override { return m_stopped; }
    QString address() const override { return QStringLiteral("(dry run)"); }
    bool dryRun() const override { return true; }

private:
    LinkKind m_kind;
    std::function<void(const std::string&)> m_output;
    bool m_stopped = false;
};

}  // namespace pavrix
