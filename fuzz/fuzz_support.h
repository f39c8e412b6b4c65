// What every fuzz target shares: invariant checks that stop the run, and a
// private folder for the readers that read files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "link/async_link.h"
#include "link/transfer_task.h"
#include "tests/support/await_task.h"

namespace pavrix::fuzz {

// An invariant that does not hold is a finding: the run stops with the input kept.
#define PAVRIX_REQUIRE(condition)                                                        \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", #condition, __FILE__, \
                         __LINE__);                                                      \
            std::abort();                                                                \
        }                                                                                \
    } while (false)

// A folder of this process, made at the first call and used for every input.
inline const QString& ScratchDir() {
    static const QString dir = [] {
        // Under TMPDIR, which scripts/fuzz.sh points into the run's folder.
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/pavrix-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) {
            std::abort();
        }
        return QString::fromLocal8Bit(made);
    }();
    return dir;
}

// Writes the input to a file of the scratch folder and returns its path.
inline QString InputFile(const char* name, std::string_view bytes) {
    const QString path = ScratchDir() + QLatin1Char('/') + QLatin1String(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        std::abort();
    }
    return path;
}

// True when four (or, for a line tag, five) characters of the text would read
// as a tag: such text does not survive a write and a read, since the file
// formats have no escape.
inline bool HasTagForm(std::string_view text, bool lineTags) {
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        if (text[i] != '<') {
            continue;
        }
        const char kind = text[i + 1];
        if ((kind == 'S' || kind == 'C' || (lineTags && kind == 'L')) && text[i + 3] == '>') {
            return true;
        }
        if (lineTags && kind == 'L' && i + 5 <= text.size() && text[i + 4] == '>') {
            return true;
        }
    }
    return false;
}

inline std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A link whose panel acknowledges every frame: the transmissions run to their
// end and leave the frames they sent.
// Every step is over at once.
class RecordingLink : public AsyncLink {
public:
    LinkKind kind() const override { return LinkKind::Tcp; }
    Task<LinkOpenResult> Open(std::string) override { co_return LinkOpenResult::Opened; }
    Task<bool> Send(std::string frame) override {
        frames.push_back(std::move(frame));
        co_return true;
    }
    Task<bool> WaitAck(int) override { co_return true; }
    void DiscardInput() override {}
    Task<void> Pause(int) override { co_return; }
    Task<void> Close() override { co_return; }
    void Stop() override {}
    bool stopped() const override { return false; }
    QString address() const override { return QString(); }

    std::vector<std::string> frames;
};

}  // namespace pavrix::fuzz
