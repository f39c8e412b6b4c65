// The transfers of a job, made and checked as pavrix-send makes and checks
// them for the same command line.
#pragma once

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "core/settings.h"
#include "link/link_factory.h"
#include "server/job.h"
#include "tools/send/send_options.h"
#include "transfer/transfer.h"

namespace pavrix {

// The display-ID list entries of the settings by display ID (empty: not
// configured), read once rather than once a display.
struct DisplayEntries {
    std::array<std::string, kDisplayCount> withAddress;
    std::array<std::string, kDisplayCount> withoutAddress;

    static DisplayEntries FromSettings();
    // The entry a transfer of the kind names, as its dialog lists it.
    const std::string& of(int id, JobKind kind) const;
};

// Where a job's content is on disk.
struct JobContent {
    QString file;                         // none for a command
    std::map<int, QString> displayFiles;  // text: each display's own page
};

// Writes the job's files into `folder` (a path relative to the working
// directory, which is the state folder): its content file, for a schedule its
// message files, the schedule naming them there, and for text the page made
// for each display. Where they are, or why the request is refused.
std::variant<JobContent, ApiError> WriteJobContent(const JobRequest& request,
                                                   const QString& folder);

// The pavrix-send request of the job (text goes as a page), its content there.
SendRequest JobSendRequest(const JobRequest& request, const JobContent& content);

// The link the job's transfers use: scrolling messages go by serial.
LinkKind JobLinkKind(JobKind kind, const LinkFactory& links);

// The transfer of the request to display `id`, named by `entry`; none for a
// display that is not configured.
std::unique_ptr<Transfer> MakeJobTransfer(const SendRequest& request, int id,
                                          const std::string& entry,
                                          std::unique_ptr<AsyncLink> link);

// What pavrix-send would refuse of the request before sending anything: the
// displays, the link, and each transfer's own checks run against a link that
// sends nowhere. `folder` is scratch room for the content.
std::optional<ApiError> CheckJobRequest(const JobRequest& request, const LinkFactory& links,
                                        const DisplayEntries& entries, const QString& folder);

}  // namespace pavrix
