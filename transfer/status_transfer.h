// Whether a display answers, and how fast: a poll with the poll's attempts
// that tells no message, for the status of many displays. It changes nothing
// on the display, so the transfer log does not record it.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "transfer/transfer.h"

namespace pavrix {

enum class DisplayState { Online, NoAnswer, CannotConnect, PortError, ConnectionClosed };

// "online", "no answer", "cannot connect", "port error", "connection closed".
const char* DisplayStateText(DisplayState state);

class StatusTransfer : public Transfer {
    Q_OBJECT
public:
    StatusTransfer(std::unique_ptr<AsyncLink> link, std::string entry, QObject* parent = nullptr);

    // Known once the transfer has concluded.
    DisplayState state() const { return m_state; }
    // From the answered attempt's frame to its acknowledgement; none unless
    // online. Display 0, which no panel answers, is online once its link is
    // open and its frame has gone out, with no round trip.
    std::optional<double> roundTripMs() const { return m_roundTripMs; }
    // Why the display is not online: the link's cause for one that could not
    // be reached, the poll's failure detail for one that did not answer;
    // empty when online.
    const QString& cause() const { return m_cause; }

protected:
    Task<TransferResult> Run() override;

private:
    QString UnansweredCause(int displayId) const;

    std::string m_entry;
    DisplayState m_state = DisplayState::NoAnswer;
    std::optional<double> m_roundTripMs;
    QString m_cause;
};

}  // namespace pavrix
