// A serial line at a real speed for tests: two pseudo-terminals whose masters
// a relay joins on a thread of its own, passing a fixed number of bytes a
// second in each direction (960 at 9600 bit/s, ten bits a byte).
//
//   SlowLine line(960);
//   ASSERT_TRUE(line.ok());
//   ... the program opens line.first(), the panel line.second() ...
#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace pavrix::testing {

// A pseudo-terminal of the test's own, both ends open and non-blocking, the
// slave in raw mode. Holding the slave keeps the master from reading a
// hang-up while no one else has the device open.
struct RawPty {
    int master = -1;
    int slave = -1;
    QString device;  // the slave's path (/dev/pts/N)
};

// Opens one into `pty`; false when the system gives none (the descriptors
// opened so far stay in `pty` for its owner to close).
bool OpenRawPty(RawPty& pty);

// The bytes a second that a line of 9600 bit/s carries.
inline constexpr int kBytesPerSecondAt9600 = 960;

class SlowLine {
public:
    explicit SlowLine(int bytesPerSecond = kBytesPerSecondAt9600);
    ~SlowLine();
    SlowLine(const SlowLine&) = delete;
    SlowLine& operator=(const SlowLine&) = delete;

    bool ok() const { return m_thread.joinable(); }
    // The device paths of the two ends (/dev/pts/N).
    const QString& first() const { return m_ends[0].pty.device; }
    const QString& second() const { return m_ends[1].pty.device; }
    // Bytes passed so far from first() to second(), and back.
    std::int64_t passedForward() const { return m_ends[0].passed; }
    std::int64_t passedBack() const { return m_ends[1].passed; }

    // Waits up to timeoutMs until the line has carried every byte written to
    // first() before the call (none left in the relay or waiting for it), and
    // gives the line ends it carried from first() to second() in all: the
    // frames that the panel at second() gets, once it has read them. -1 when
    // the line did not drain in time.
    int DrainForward(int timeoutMs);

    // Ends the relay and closes both pseudo-terminals, as when a cable is pulled.
    void Stop();

private:
    struct End {
        // The slave stays open while the program or the panel has its end closed.
        RawPty pty;
        double budget = 0;  // bytes this direction may pass now
        // The last read took all it was allowed: bytes are waiting, and the
        // time until the next step is time the line was sending.
        bool busy = false;
        std::string inFlight;  // read from this end, not yet written to the other
        std::atomic<std::int64_t> passed = 0;
        std::atomic<int> lineEnds = 0;  // of the bytes passed
        // The last step that found nothing to read and nothing in flight.
        std::atomic<std::uint64_t> idleStep = 0;
    };

    void Run();
    void Pass(End& from, End& to, double earned);

    const int m_rate;
    std::array<End, 2> m_ends;
    std::atomic<bool> m_stop = false;
    std::atomic<std::uint64_t> m_step = 0;
    std::thread m_thread;
};

}  // namespace pavrix::testing
