// Opening and closing the serial and TCP links, and the waits of a transfer.
// Every wait runs a nested event loop: the windows repaint and their timers
// tick, and the loop sleeps until data, a tick or the deadline wakes it.
#pragma once

#include <QSerialPort>
#include <QString>
#include <QTcpSocket>
#include <cstdint>

#include "link/transfer_timer.h"

namespace pavrix {

// The most input that a link holds: far more than an acknowledgement needs,
// and a bound on what a peer that never stops sending can make it keep.
inline constexpr qint64 kLinkInputBufferBytes = 4096;

// Opens LinkSettings.ComPort at LinkSettings.Baudrate, no parity, 8 data bits,
// 1 stop bit; false (and the port closed) when any step fails.
bool OpenSerialPort(QSerialPort& port);
bool CloseSerialPort(QSerialPort& port);

// Why the last OpenSerialPort of the port failed, for the detail text under
// the failure's message: the device and the system's reason (missing, in use,
// no permission: then the group the user must join); empty after an open
// that worked.
QString SerialOpenFailureCause(const QSerialPort& port);

inline constexpr int kTcpConnectMs = 500;

// Connects to host and port; true once connected, false on an error or when
// the connection is not up within kTcpConnectMs.
bool OpenTcpLink(QTcpSocket& client, const QString& host, std::int32_t port);
bool CloseTcpLink(QTcpSocket& client);

// Collects input until exactly one acknowledgement's worth (8 characters) has
// arrived or the time-out has passed; true when it is the AckFrame of the
// display. Sets AckStatus. Display ID 0 is never answered: true at once.
bool WaitSerialAck(QSerialPort& port, TransferTimer& timer, int displayId);
bool WaitTcpAck(QTcpSocket& client, TransferTimer& timer, int displayId);

// Waits until the timer has counted the given milliseconds (at most the
// counters' limit, so that the wait always ends).
void WaitTicks(TransferTimer& timer, int milliseconds);

// Waits the given milliseconds of the monotonic clock.
void DelayMs(int milliseconds);

// Drops the input that is waiting: what the port or client holds and what
// the system holds for it (up to kDiscardBytes of a client's, since a peer
// that never stops sending could keep the drop going without end).
inline constexpr qint64 kDiscardBytes = 64 * 1024;
void DiscardSerialInput(QSerialPort& port);
void DiscardTcpInput(QTcpSocket& client);

// Writes a whole frame; false when it cannot be written (port gone,
// connection closed), which the caller counts as a failed attempt.
bool WriteFrame(QIODevice& link, const std::string& frame);

}  // namespace pavrix
