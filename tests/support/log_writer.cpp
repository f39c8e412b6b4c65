// Appends records to a transfer log as fast as it can, for the test of two
// writers at once:
//
//   log_writer PATH WRITER COUNT LIMIT
//
// appends COUNT records whose message is "WRITER n" (n from 0), rotating at
// LIMIT bytes, and exits 0 when every append was written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "transfer/transfer_log.h"

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: log_writer PATH WRITER COUNT LIMIT\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString writer = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    const qint64 limit = std::atoll(argv[4]);
    pavrix::TransferRecord record;
    record.time = QDateTime::currentDateTime();
    record.display = 7;
    record.address = QStringLiteral("127.0.0.1:4001");
    record.kind = pavrix::TransferKind::Page;
    // Long enough that a mixed write would be seen, with every escape in it.
    record.item = QStringLiteral("/tmp/a\tb\\c\r\nd/") + QString(400, QLatin1Char('x'));
    record.attempts = 1;
    record.result = pavrix::TransferResult::Succeeded;
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        record.message = writer + QLatin1Char(' ') + QString::number(i);
        if (!pavrix::AppendTransferRecord(record, path, limit)) {
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
