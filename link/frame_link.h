// The link as the schedule and scrolling transmissions and pavrix-send still
// see it: each step returns once it is over. A temporary bridge onto the
// awaited links, to go once those transmissions are transfers themselves.
#pragma once

#include <QSerialPort>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/async_link.h"
#include "link/transfer_timer.h"

namespace pavrix {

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

// A FrameLink over an awaited link.
class BlockingLink : public FrameLink {
public:
    explicit BlockingLink(std::unique_ptr<AsyncLink> link) : m_link(std::move(link)) {}

    AsyncLink& link() { return *m_link; }
    LinkKind kind() const override { return m_link->kind(); }
    bool Send(const std::string& frame) override { return AwaitBlocking(m_link->Send(frame)); }
    bool WaitAck(int displayId) override { return AwaitBlocking(m_link->WaitAck(displayId)); }
    void DiscardInput() override { m_link->DiscardInput(); }
    void Pause(int milliseconds) override { AwaitBlocking(m_link->Pause(milliseconds)); }

private:
    std::unique_ptr<AsyncLink> m_link;
};

// An awaited link over a FrameLink: each step is over when it returns.
class SteppedFrameLink : public AsyncLink {
public:
    explicit SteppedFrameLink(FrameLink& link) : m_link(link) {}

    LinkKind kind() const override { return m_link.kind(); }
    Task<LinkOpenResult> Open(std::string) override { co_return LinkOpenResult::Opened; }
    Task<bool> Send(std::string frame) override { co_return m_link.Send(frame); }
    Task<bool> WaitAck(int displayId) override { co_return m_link.WaitAck(displayId); }
    Task<void> Pause(int milliseconds) override {
        m_link.Pause(milliseconds);
        co_return;
    }
    void DiscardInput() override { m_link.DiscardInput(); }
    Task<void> Close() override { co_return; }
    void Stop() override {}
    bool stopped() const override { return false; }
    QString address() const override { return QString(); }

private:
    FrameLink& m_link;
};

// The frame link over one serial port that the caller has opened.
class SerialFrameLink : public BlockingLink {
public:
    SerialFrameLink(QSerialPort& port, TransferTimer& timer)
        : BlockingLink(std::make_unique<SerialLink>(&port, &timer)) {}
};

// The frame link over one TCP client that the caller has connected.
class TcpFrameLink : public BlockingLink {
public:
    TcpFrameLink(QTcpSocket& client, TransferTimer& timer)
        : BlockingLink(std::make_unique<TcpLink>(&client, &timer)) {}
};

// The link that LinkSettings.SendMode selects, over a window's own serial
// port, TCP client and timer.
class TransferLink : public BlockingLink {
public:
    TransferLink(QSerialPort& port, QTcpSocket& client, TransferTimer& timer)
        : BlockingLink(MakeTransferLink(&port, &client, &timer)) {}

    LinkOpenResult Open(std::string_view displayIdEntry) {
        return AwaitBlocking(link().Open(std::string(displayIdEntry)));
    }
    void Close() { AwaitBlocking(link().Close()); }
};

// Sends nowhere: hands every frame that the link would send to `output` and
// takes it as acknowledged. Pauses take no time.
class DryRunFrameLink : public BlockingLink {
public:
    DryRunFrameLink(LinkKind kind, std::function<void(const std::string&)> output)
        : BlockingLink(std::make_unique<DryRunLink>(kind, std::move(output))) {}
};

}  // namespace pavrix
