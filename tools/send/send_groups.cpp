/*
 * Resolves the group names of a request against the display naming, so that later steps see only
 * display IDs. The groups are taken in the order given, and the first that cannot be used ends the
 * work with an exit status. It has to run after the settings are loaded and before the request's
 * displays are used.
 */
#include "tools/send/send_groups.h"

#include <algorithm>

#include "core/display_names.h"
#include "tools/send/terminal_text.h"

namespace pavrix {

namespace {

std::string GroupText(const QString& name) { return TerminalText(name.toUtf8().toStdString()); }

}  // namespace

std::optional<int> JoinDisplayGroups(SendRequest& request, std::ostream& err) {
    if (request.groups.empty()) {
        return std::nullopt;
    }
    const DisplayNaming naming = LoadDisplayNaming();
    for (const QString& name : request.groups) {
        const DisplayGroup* group = naming.FindGroup(name);
        if (group == nullptr) {
            err << "pavrix-send: no display group \"" << GroupText(name)
                << "\" in the settings file\n";
            return kExitInvalid;
        }
        if (group->unreadList) {
            err << "pavrix-send: display group \"" << GroupText(group->name)
                << "\" holds no display list: \"" << TerminalText(*group->unreadList) << "\"\n";
            return kExitInvalid;
        }
        // An empty group would otherwise leave status to poll every display.
        if (group->ids.empty()) {
            err << "pavrix-send: display group \"" << GroupText(group->name)
                << "\" lists no display\n";
            return kExitInvalid;
        }
        // A refusal of a later group leaves these IDs in the request, so a caller must stop on a
        // returned status.
        request.ids.insert(request.ids.end(), group->ids.begin(), group->ids.end());
    }
    // Sorted first, since unique drops only neighbours: 3 with a group of 1 and 3 goes 3,1,3 to
    // 1,3,3 to 1,3.
    std::sort(request.ids.begin(), request.ids.end());
    request.ids.erase(std::unique(request.ids.begin(), request.ids.end()), request.ids.end());
    request.id = request.ids.size() == 1 ? std::optional<int>(request.ids.front()) : std::nullopt;
    return std::nullopt;
}

}  // namespace pavrix
