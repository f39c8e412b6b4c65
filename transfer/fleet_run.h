// One transfer to each display of a list. Displays over TCP run at once, at
// most a given number together; displays on the serial link share one line
// (one bus) and run one after another. Each transfer has its own link.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/async_link.h"
#include "transfer/transfer.h"

namespace pavrix {

// The most transfers that run together when nobody says otherwise.
inline constexpr int kDefaultFleetParallel = 32;

struct FleetDisplay {
    int id = 0;
    std::string entry;  // its display-ID list entry, with the address
};

// How one display's transfer ended.
struct FleetOutcome {
    bool ended = false;
    TransferResult result = TransferResult::Refused;
    double seconds = 0;    // the transfer's duration
    QString address;       // the device or host:port, as the link names it
    QString finalMessage;  // the last message told, or the last status
    QString detail;        // that message's detail
};

class FleetRun : public QObject {
    Q_OBJECT
public:
    // Makes the transfer of the display at `index` of the list, not yet
    // started; none refuses the display without running anything.
    using MakeTransfer =
        std::function<std::unique_ptr<Transfer>(std::size_t index, const FleetDisplay& display)>;

    // `kind` is the link that the transfers use (LinkSettings.SendMode):
    // Serial runs one transfer at a time whatever `parallel` says.
    FleetRun(std::vector<FleetDisplay> displays, LinkKind kind, int parallel, MakeTransfer make,
             QObject* parent = nullptr);
    // Cancels what still runs.
    ~FleetRun() override;

    // Starts the first transfers; finished() follows once every display has
    // ended (from the event loop, never inside start()).
    void start();
    // Starts no further display (each counts as Cancelled) and cancels the
    // running ones; finished() follows once they have unwound.
    void cancel();

    bool running() const { return m_running; }
    const std::vector<FleetDisplay>& displays() const { return m_displays; }
    // In the displays' order; each is filled when its display ends.
    const std::vector<FleetOutcome>& outcomes() const { return m_outcomes; }
    // The transfer of display `index` while it runs, or none.
    Transfer* transfer(std::size_t index) const;
    int succeeded() const { return count(TransferResult::Succeeded); }
    // The displays that ended with `result`.
    int count(TransferResult result) const;

signals:
    void displayStarted(std::size_t index);
    void displayStatusChanged(std::size_t index, const QString& text);
    // outcomes()[index] is filled; transfer(index) is the ended transfer until
    // the signal returns, and none after.
    void displayFinished(std::size_t index);
    void finished();

private:
    void StartNext();
    void End(std::size_t index, TransferResult result);

    std::vector<FleetDisplay> m_displays;
    std::vector<FleetOutcome> m_outcomes;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    MakeTransfer m_make;
    int m_parallel;
    std::size_t m_next = 0;
    int m_active = 0;
    bool m_running = false;
    bool m_cancelled = false;
};

}  // namespace pavrix
