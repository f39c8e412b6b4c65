// What pavrix-send does with a request that the sign server does alike: the
// refusal of a request by the settings, and the transfer to one display.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "link/async_link.h"
#include "link/link_factory.h"
#include "tools/send/send_options.h"
#include "transfer/transfer.h"

namespace pavrix {

// Why the settings loaded refuse the request before anything is sent, as
// pavrix-send says it (in the language of the settings, one line per
// refusal: "display 10 is not configured"); none when it may go on. Opens no
// link. What each display's transfer refuses of its file, page or dimension
// it tells itself (a transfer over a dry-run link tells it without sending).
std::optional<std::string> SendRequestRefusal(const SendRequest& request);

// The transfer of the request to display `id` over `link`, with the checks of
// its dialog: "page", "schedule", "scroll", "text" (the page of
// `request.lines` made for the display's dimension) and the commands. None
// for a command to a display that is not configured, or a text that does not
// fit the display, which SendRequestRefusal tells.
std::unique_ptr<Transfer> MakeRequestTransfer(const SendRequest& request, int id,
                                              std::unique_ptr<AsyncLink> link);

// The link kind of the request's transfers.
LinkKind RequestLinkKind(const SendRequest& request, const LinkFactory& links);

// The word of a display's result, as pavrix-send's result lines and the
// sign server's jobs say it ("ok", "sent", "failed", "refused",
// "cancelled"), and the result of such a word.
const char* TransferResultWord(TransferResult result);
std::optional<TransferResult> TransferResultNamed(std::string_view word);

// The commands whose transfers send content from a file or text.
bool IsDownload(const std::string& subcommand);

}  // namespace pavrix
