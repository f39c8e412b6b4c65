// pavrix-send --server: the request as a job of the sign server pavrixd,
// told as pavrix-send tells what it sends itself.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <ostream>
#include <string>

#include "tools/send/send_options.h"

namespace pavrix {

// The server of the request: --server, else PAVRIX_SERVER for the commands
// that send to displays but a dry run; empty for none.
QString SendServerUrl(const SendRequest& request);

// The token of a sign server from the file, which only its owner may read or
// write; nothing, with the reason as the terminal shows it, otherwise. The
// reason never holds the token. pavrixd reads its own token with it too.
std::optional<QByteArray> ReadTokenFile(const QString& path, std::string& error);

// Submits the request to the server at `url` (POST /api/v1/jobs), waits for
// the job to end and prints its displays' outcomes as the direct run prints
// them: for one display its final message on `out` and the detail on `err`;
// for several a result line each and the count on `out`, each display's
// message on `err` as it ends. SIGINT and SIGTERM cancel the job (DELETE)
// and end in 130 or 143 once the server has ended it. The exit status.
int RunServerRequest(const SendRequest& request, const QString& url, std::ostream& out,
                     std::ostream& err);

}  // namespace pavrix
