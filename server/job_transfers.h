// The transfers of a job, made and checked as pavrix-send makes and checks
// them for the same command line.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "link/link_factory.h"
#include "server/job.h"
#include "tools/send/send_options.h"
#include "transfer/transfer.h"

namespace pavrix {

// Writes the job's files into `folder` (a path relative to the working
// directory, which is the state folder): its content file, and for a schedule
// its message files, the schedule naming them there. The content file's path,
// or why the request is refused.
std::variant<QString, ApiError> WriteJobContent(const JobRequest& request, const QString& folder);

// The pavrix-send request of the job, its content at `file`.
SendRequest JobSendRequest(const JobRequest& request, const QString& file);

// The link the job's transfers use: scrolling messages go by serial.
LinkKind JobLinkKind(JobKind kind, const LinkFactory& links);

// The transfer of the request to display `id`; none for a display that is
// not configured.
std::unique_ptr<Transfer> MakeJobTransfer(const SendRequest& request, int id,
                                          std::unique_ptr<AsyncLink> link);

// What pavrix-send would refuse of the request before sending anything: the
// displays, the link, and each transfer's own checks run against a link that
// sends nowhere. `folder` is scratch room for the content.
std::optional<ApiError> CheckJobRequest(const JobRequest& request, const LinkFactory& links,
                                        const QString& folder);

}  // namespace pavrix
