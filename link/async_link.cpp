/*
 * Carries a transfer's frames over a serial port, a TCP socket, no link or a dry run, behind one
 * awaited interface. A caller opens the link, sends each frame and waits for its acknowledgement,
 * and closes last. The device links hand one shared stop object to their waits, so Stop can cut in
 * at any of them. When a step fails on the device, the serial and TCP links store a worded cause
 * for the caller to show.
 */
#include "link/async_link.h"

#include "core/settings.h"
#include "lang/lang_file.h"

namespace pavrix {

namespace {

// Why a frame or a connection failed, as the Details of a transfer tell it:
// in the second language when the language file has it.
QString LinkCause(const char* key, const char* english) {
    // A "%1" in the text stays in place here; the caller fills it with arg() after translation.
    return LangText("Message", key, QString::fromLatin1(english));
}

// Room beyond a frame's byte time for a port to hand its output over.
constexpr int kDrainSlackMs = 1000;

}  // namespace

// The match is exact: "rs232" or an empty text gives None, and then no frame leaves.
LinkKind LinkKindForSendMode(std::string_view sendMode) {
    if (sendMode == "RS232") {
        return LinkKind::Serial;
    }
    if (sendMode == "TCPIP") {
        return LinkKind::Tcp;
    }
    return LinkKind::None;
}

const char* LinkOpenFailureText(LinkOpenResult result) {
    switch (result) {
        case LinkOpenResult::SerialFailed:
            return "Fail to initialize communication port!";
        case LinkOpenResult::TcpFailed:
            return "Cannot create TCP link!";
        case LinkOpenResult::Opened:
            break;
    }
    return "";
}

// A timer passed in stays the caller's and must outlive the link. m_ownTimer is declared before
// m_timer, so it is already made when m_timer takes its pointer; swapping the two members would
// break this.
DeviceLink::DeviceLink(TransferTimer* timer)
    : m_ownTimer(timer ? nullptr : std::make_unique<TransferTimer>()),
      m_timer(timer ? timer : m_ownTimer.get()) {}

Task<void> DeviceLink::Pause(int milliseconds) { return WaitTicks(*m_timer, milliseconds, m_stop); }

void DeviceLink::Stop() {
    // The device goes first: the waits that the stop wakes find it closed.
    m_timer->setEnabled(false);
    CloseNow();
    m_stop.Stop();
}

// Turns the outcome into the result of WaitAck. Success also clears the cause that an earlier
// failed attempt left, so a frame that got through on a retry does not show an old failure.
bool DeviceLink::Settle(AckOutcome outcome, bool deviceOpen) {
    switch (outcome) {
        case AckOutcome::Acknowledged:
            SetFailureCause(QString());
            return true;
        case AckOutcome::WrongReply:
            SetFailureCause(LinkCause("msgCauseWrongReply", "a wrong acknowledgement"));
            return false;
        case AckOutcome::TimedOut:
            // A wait on a device that has gone also ends as TimedOut; only the device's state
            // tells it from a silent panel.
            SetFailureCause(deviceOpen
                                ? LinkCause("msgCauseTimedOut", "no answer within the time-out")
                                : LinkCause("msgCauseVanished", "the device vanished"));
            return false;
    }
    return false;
}

// As with the timer, a port passed in is not owned, and m_ownPort must stay declared before
// m_port.
SerialLink::SerialLink(QSerialPort* port, TransferTimer* timer, SerialLine line)
    : DeviceLink(timer),
      m_ownPort(port ? nullptr : std::make_unique<QSerialPort>()),
      m_port(port ? port : m_ownPort.get()),
      m_line(std::move(line)) {}

Task<LinkOpenResult> SerialLink::Open(std::string) {
    // The stop is tested first, so that a cancelled transfer does not open the port again.
    if (m_stop.stopped() || !OpenSerialPort(*m_port, m_line)) {
        SetFailureCause(SerialOpenFailureCause(*m_port));
        co_return LinkOpenResult::SerialFailed;
    }
    co_return LinkOpenResult::Opened;
}

Task<bool> SerialLink::Send(std::string frame) {
    if (m_stop.stopped()) {
        co_return false;
    }
    // What an earlier attempt left unsent would reach the panel ahead of this frame.
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::Output);
    }
    // Taken before the write, so that the drain counts the line time from the moment the bytes
    // were handed over.
    const qint64 since = MonotonicMs();
    if (!WriteFrame(*m_port, frame)) {
        SetFailureCause(m_port->isOpen()
                            ? LinkCause("msgCauseNotWritten", "the frame could not be written")
                            : LinkCause("msgCauseVanished", "the device vanished"));
        co_return false;
    }
    // The panel answers a frame it has whole: the wait starts once the last
    // byte has left at the line's rate.
    co_await DrainSerialOutput(*m_port, qint64(frame.size()), since,
                               ByteTimeMs(qint64(frame.size()), m_port->baudRate()) + kDrainSlackMs,
                               m_stop);
    // Only a stop turns a written frame into a failure here. Output that is slow to drain still
    // counts as sent, and WaitAck then decides the attempt.
    co_return !m_stop.stopped();
}

Task<bool> SerialLink::WaitAck(int displayId) {
    const AckOutcome outcome = co_await WaitSerialAck(*m_port, timer(), displayId, m_stop);
    co_return Settle(outcome, m_port->isOpen());
}

void SerialLink::DiscardInput() { DiscardSerialInput(*m_port); }

Task<void> SerialLink::Close() {
    // After a stop CloseNow has already dropped the output, so there is nothing to wait for.
    if (m_port->isOpen() && !m_stop.stopped()) {
        // Several frames may be queued, so the time limit follows from the bytes still waiting,
        // counted from now.
        const qint64 queued = m_port->bytesToWrite();
        co_await DrainSerialOutput(*m_port, queued, MonotonicMs(),
                                   ByteTimeMs(queued, m_port->baudRate()) + kDrainSlackMs, m_stop);
    }
    CloseSerialPort(*m_port);
}

void SerialLink::CloseNow() {
    // QSerialPort can clear its buffers only while open; on a closed port the call would fail and
    // set an error. Clearing first keeps unsent bytes from going out after a stop.
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::Output);
    }
    CloseSerialPort(*m_port);
}

QString SerialLink::address() const { return SerialDeviceName(*m_port); }

TcpLink::TcpLink(QTcpSocket* client, TransferTimer* timer)
    : DeviceLink(timer),
      m_ownClient(client ? nullptr : std::make_unique<QTcpSocket>()),
      m_client(client ? client : m_ownClient.get()) {}

Task<LinkOpenResult> TcpLink::Open(std::string displayIdEntry) {
    const DisplayIdEntry entry = ParseDisplayIdEntry(displayIdEntry);
    // Stored before connecting, so that a failed open can still name its target. An empty host
    // with port 0 gives ":0".
    m_address = QString::fromStdString(entry.host) + QLatin1Char(':') + QString::number(entry.port);
    if (!co_await OpenTcpLink(*m_client, QString::fromStdString(entry.host), entry.port, m_stop)) {
        // Looked at only after the failure, and ahead of the socket's error, because a bad entry
        // explains it better than whatever the socket reports.
        if (entry.host.empty() || entry.port <= 0 || entry.port > kHighestTcpPort) {
            SetFailureCause(
                LinkCause("msgCauseNoAddress",
                          "the display's entry names no host and port to connect to (%1)")
                    .arg(m_address));
            co_return LinkOpenResult::TcpFailed;
        }
        const bool refused = m_client->error() == QAbstractSocket::ConnectionRefusedError;
        // A socket that has met no error reports UnknownSocketError, so here that value means the
        // connection time ran out.
        SetFailureCause(
            refused ? LinkCause("msgCauseRefused", "connection refused")
            : m_client->error() == QAbstractSocket::UnknownSocketError
                ? LinkCause("msgCauseNoConnection", "no connection within %1 ms").arg(kTcpConnectMs)
                : m_client->errorString());
        co_return LinkOpenResult::TcpFailed;
    }
    co_return LinkOpenResult::Opened;
}

Task<bool> TcpLink::Send(std::string frame) {
    if (m_stop.stopped()) {
        co_return false;
    }
    if (!WriteFrame(*m_client, frame)) {
        SetClosedCause();
        co_return false;
    }
    // Unlike the serial link, this does not wait for the bytes to leave; Close lets the rest go
    // out.
    co_return true;
}

Task<bool> TcpLink::WaitAck(int displayId) {
    const AckOutcome outcome = co_await WaitTcpAck(*m_client, timer(), displayId, m_stop);
    const bool connected = m_client->state() == QAbstractSocket::ConnectedState;
    // A display that hangs up during the wait shows as a time-out on a socket no longer connected.
    // After a stop this link closed the socket itself, so the display is not blamed.
    if (outcome == AckOutcome::TimedOut && !connected && !m_stop.stopped()) {
        SetClosedCause();
        co_return false;
    }
    co_return Settle(outcome, connected);
}

void TcpLink::SetClosedCause() {
    // Only the display ends a connection that this link opened and still holds.
    SetFailureCause(LinkCause("msgCauseClosed", "the display closed the connection"), true);
}

void TcpLink::DiscardInput() { DiscardTcpInput(*m_client); }

Task<void> TcpLink::Close() {
    // Written is not yet sent: the frames still in the client's buffer leave first.
    co_await DisconnectTcpLink(*m_client, m_stop);
    // Runs after the awaited disconnect whether that finished or a stop cut it short.
    CloseTcpLink(*m_client);
}

void TcpLink::CloseNow() { CloseTcpLink(*m_client); }

// Reports success, so a transfer without a link fails at its first Send and not as a link that
// could not be opened.
Task<LinkOpenResult> NoLink::Open(std::string) { co_return LinkOpenResult::Opened; }

Task<bool> NoLink::Send(std::string) { co_return false; }

Task<bool> NoLink::WaitAck(int) { co_return false; }

Task<void> NoLink::Close() { co_return; }

// The kind is that of the link being imitated, so callers that branch on kind() take the same path
// as in a real transfer. The output must hold a callable, since calling an empty std::function
// throws.
DryRunLink::DryRunLink(LinkKind kind, std::function<void(const std::string&)> output)
    : m_kind(kind), m_output(std::move(output)) {}

Task<LinkOpenResult> DryRunLink::Open(std::string) { co_return LinkOpenResult::Opened; }

Task<bool> DryRunLink::Send(std::string frame) {
    // With no link named, nothing would leave.
    if (m_kind == LinkKind::None || m_stopped) {
        co_return false;
    }
    m_output(frame);
    co_return true;
}

// Acknowledged at once, so a frame needs no second attempt unless the link was stopped.
Task<bool> DryRunLink::WaitAck(int) { co_return !m_stopped; }

Task<void> DryRunLink::Pause(int) { co_return; }

Task<void> DryRunLink::Close() { co_return; }

}  // namespace pavrix
