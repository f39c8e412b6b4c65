// pavrix-send status: which displays answer, and how fast.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <string>

#include "link/link_factory.h"
#include "tools/send/send_options.h"
#include "transfer/status_transfer.h"

namespace pavrix {

struct DisplayNaming;

// What status tells of one display; the sign server tells the same.
struct DisplayStatus {
    int id = 0;
    int rows = 0;
    int columns = 0;
    const char* color = "";
    const char* link = "";
    std::string address;                // empty: none
    std::optional<DisplayState> state;  // none: not polled yet
    std::optional<double> rttMs;
    QString cause;  // why it is not online; empty when it is
    QString name;   // empty: none
    QStringList groups;
};

// The configured display `id` as the settings describe it, not yet polled;
// its address is the TCP one of its entry (a serial line's device is known
// once a link has opened it).
DisplayStatus DescribeDisplay(int id, LinkKind kind, const DisplayNaming& naming);

// The display as one object of status --json.
QJsonObject DisplayStatusJson(const DisplayStatus& status);

// Polls the request's displays at once (those on the serial line one after
// another) and prints a line per display, or one JSON array with --json.
// 0 when every display answered.
int RunStatusRequest(const SendRequest& request, const LinkFactory& links, std::ostream& out,
                     std::ostream& err);

}  // namespace pavrix
