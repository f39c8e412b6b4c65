// The transfers of a job: pavrix-send's for the same command line, over the
// job's content as the server stores it.
#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "link/link_factory.h"
#include "server/job.h"
#include "tools/send/send_options.h"

namespace pavrix {

// The folder of the state folder where the transfers of text make their pages.
inline constexpr const char* kTextPageFolder = "tmp";

// Writes the job's content file into `folder` (a path relative to the working
// directory, which is the state folder), for a schedule with its message
// files beside it and the schedule naming them there. The file, empty for a
// job without one (a command, or text, whose pages its transfers make), or
// why the request is refused.
std::variant<QString, ApiError> WriteJobContent(const JobRequest& request, const QString& folder);

// The pavrix-send request of the job, its content file `file`.
SendRequest JobSendRequest(const JobRequest& request, const QString& file);

// What pavrix-send would refuse of the request before sending anything, and
// every display the settings lack: the displays, the link, and each
// transfer's own checks run against a link that sends nowhere. `folder` is
// scratch room for the content.
std::optional<ApiError> CheckJobRequest(const JobRequest& request, const LinkFactory& links,
                                        const QString& folder);

}  // namespace pavrix
