/*
 * Gives serial and TCP transmission the same frame steps: send, wait for the acknowledgement,
 * discard input, pause. TransferLink reads LinkSettings.SendMode once, when it is constructed, and
 * routes those steps to one of its two links, which share its port, client and timer. Open comes
 * before Send, since WriteFrame refuses a device that is not open. DryRunLink takes frames without
 * a device and hands them to a callback.
 */
#include "link/frame_link.h"

#include "core/settings.h"
#include "link/link_layer.h"

namespace pavrix {

// The match is exact and case-sensitive: "TCPIP" gives Tcp, while "tcpip" or an empty setting
// gives None.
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

bool SerialFrameLink::Send(const std::string& frame) { return WriteFrame(m_port, frame); }

bool SerialFrameLink::WaitAck(int displayId) { return WaitSerialAck(m_port, m_timer, displayId); }

void SerialFrameLink::DiscardInput() { DiscardSerialInput(m_port); }

void SerialFrameLink::Pause(int milliseconds) { WaitTicks(m_timer, milliseconds); }

bool TcpFrameLink::Send(const std::string& frame) { return WriteFrame(m_client, frame); }

bool TcpFrameLink::WaitAck(int displayId) { return WaitTcpAck(m_client, m_timer, displayId); }

void TcpFrameLink::DiscardInput() { DiscardTcpInput(m_client); }

void TcpFrameLink::Pause(int milliseconds) { WaitTicks(m_timer, milliseconds); }

TransferLink::TransferLink(QSerialPort& port, QTcpSocket& client, TransferTimer& timer)
    : m_port(port),
      m_client(client),
      m_timer(timer),
      m_kind(LinkKindForSendMode(LinkSettings.SendMode)),
      m_serial(port, timer),
      m_tcp(client, timer) {}

// Null when no link is named, so callers test it: Send and WaitAck turn it into false,
// DiscardInput into doing nothing.
FrameLink* TransferLink::Selected() {
    switch (m_kind) {
        case LinkKind::Serial:
            return &m_serial;
        case LinkKind::Tcp:
            return &m_tcp;
        case LinkKind::None:
            break;
    }
    return nullptr;
}

LinkOpenResult TransferLink::Open(std::string_view displayIdEntry) {
    switch (m_kind) {
        case LinkKind::Serial:
            return OpenSerialPort(m_port) ? LinkOpenResult::Opened : LinkOpenResult::SerialFailed;
        case LinkKind::Tcp: {
            // Only TCP needs the entry, for its host and port; the serial device comes from the
            // settings.
            const DisplayIdEntry entry = ParseDisplayIdEntry(displayIdEntry);
            return OpenTcpLink(m_client, QString::fromStdString(entry.host), entry.port)
                       ? LinkOpenResult::Opened
                       : LinkOpenResult::TcpFailed;
        }
        case LinkKind::None:
            break;
    }
    // With no link there is nothing to open, so no failure text results; the first Send returns
    // false instead.
    return LinkOpenResult::Opened;
}

void TransferLink::Close() {
    if (m_kind == LinkKind::Serial) {
        CloseSerialPort(m_port);
    } else if (m_kind == LinkKind::Tcp) {
        CloseTcpLink(m_client);
    }
}

bool TransferLink::Send(const std::string& frame) {
    FrameLink* link = Selected();
    return link != nullptr && link->Send(frame);
}

bool TransferLink::WaitAck(int displayId) {
    FrameLink* link = Selected();
    return link != nullptr && link->WaitAck(displayId);
}

void TransferLink::DiscardInput() {
    if (FrameLink* link = Selected()) {
        link->DiscardInput();
    }
}

// Goes straight to the timer, not through Selected(), so a pause takes its time even with no link.
void TransferLink::Pause(int milliseconds) { WaitTicks(m_timer, milliseconds); }

DryRunLink::DryRunLink(LinkKind kind, std::function<void(const std::string&)> output)
    : m_kind(kind), m_output(std::move(output)) {}

bool DryRunLink::Send(const std::string& frame) {
    // With no link named, nothing would leave.
    if (m_kind == LinkKind::None) {
        return false;
    }
    m_output(frame);
    return true;
}

bool DryRunLink::WaitAck(int) {
    // Neither the display ID nor the kind plays a part here; with no link it is Send that fails.
    AckStatus = 1;
    return true;
}

}  // namespace pavrix
