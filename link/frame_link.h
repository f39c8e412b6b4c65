// The link of one transfer, as the transmissions see it: send a frame, wait
// for its acknowledgement, pause. Written once for the serial and TCP links.
#pragma once

#include <QSerialPort>
#include <QTcpSocket>
#include <functional>
#include <string>
#include <string_view>

#include "link/transfer_timer.h"

namespace pavrix {

enum class LinkKind { Serial, Tcp, None };

// "RS232" and "TCPIP" name a link; anything else names none.
LinkKind LinkKindForSendMode(std::string_view sendMode);

class FrameLink {
public:
    virtual ~FrameLink() = default;
    virtual LinkKind kind() const = 0;
    // False when the frame could not be written; with no link nothing is sent.
    virtual bool Send(const std::string& frame) = 0;
    // The acknowledgement wait of the link; with no link the attempt fails.
    virtual bool WaitAck(int displayId) = 0;
    // Drops whatever the panel sent that nobody waited for.
    virtual void DiscardInput() = 0;
    // WaitTicks on the transfer timer.
    virtual void Pause(int milliseconds) = 0;
};

enum class LinkOpenResult { Opened, SerialFailed, TcpFailed };

// What the operator is told when a link cannot be opened (English, before
// translation); empty for a link that opened.
const char* LinkOpenFailureText(LinkOpenResult result);

// The frame link over one serial port that the caller has opened.
class SerialFrameLink : public FrameLink {
public:
    SerialFrameLink(QSerialPort& port, TransferTimer& timer) : m_port(port), m_timer(timer) {}

    LinkKind kind() const override { return LinkKind::Serial; }
    bool Send(const std::string& frame) override;
    bool WaitAck(int displayId) override;
    void DiscardInput() override;
    void Pause(int milliseconds) override;

private:
    QSerialPort& m_port;
    TransferTimer& m_timer;
};

// The frame link over one TCP client that the caller has connected.
class TcpFrameLink : public FrameLink {
public:
    TcpFrameLink(QTcpSocket& client, TransferTimer& timer) : m_client(client), m_timer(timer) {}

    LinkKind kind() const override { return LinkKind::Tcp; }
    bool Send(const std::string& frame) override;
    bool WaitAck(int displayId) override;
    void DiscardInput() override;
    void Pause(int milliseconds) override;

private:
    QTcpSocket& m_client;
    TransferTimer& m_timer;
};

// The link that LinkSettings.SendMode selects, over a window's own serial
// port, TCP client and timer.
class TransferLink : public FrameLink {
public:
    TransferLink(QSerialPort& port, QTcpSocket& client, TransferTimer& timer);

    // Opens the link; for TCP the host and port come from the display-ID list
    // entry. With no link there is nothing to open.
    LinkOpenResult Open(std::string_view displayIdEntry);
    void Close();

    LinkKind kind() const override { return m_kind; }
    bool Send(const std::string& frame) override;
    bool WaitAck(int displayId) override;
    void DiscardInput() override;
    void Pause(int milliseconds) override;

private:
    // The link of the kind, or nothing for no link.
    FrameLink* Selected();

    QSerialPort& m_port;
    QTcpSocket& m_client;
    TransferTimer& m_timer;
    LinkKind m_kind;
    SerialFrameLink m_serial;
    TcpFrameLink m_tcp;
};

// Sends nowhere: hands every frame that the link would send to `output` and
// takes it as acknowledged. Pauses take no time.
class DryRunLink : public FrameLink {
public:
    DryRunLink(LinkKind kind, std::function<void(const std::string&)> output);

    LinkKind kind() const override { return m_kind; }
    bool Send(const std::string& frame) override;
    bool WaitAck(int displayId) override;
    void DiscardInput() override {}
    void Pause(int) override {}

private:
    LinkKind m_kind;
    std::function<void(const std::string&)> m_output;
};

}  // namespace pavrix
