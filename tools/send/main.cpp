// pavrix-send: the dialogs' transfers from the command line, for scripts.
#include <QCoreApplication>
#include <iostream>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/ini_file.h"
#include "tools/send/send_options.h"
#include "tools/send/send_run.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    const pavrix::ParsedArguments parsed =
        pavrix::ParseSendArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.request) {
        std::cerr << "pavrix-send: " << parsed.error << "\n\n" << pavrix::SendUsage();
        return pavrix::kExitInvalid;
    }
    const pavrix::SendRequest& request = *parsed.request;
    if (request.help) {
        std::cout << pavrix::SendUsage();
        return pavrix::kExitOk;
    }
    if (!request.settingsFile.isEmpty()) {
        pavrix::SetSettingsFilePath(request.settingsFile);
    }
    pavrix::LoadSettings();
    pavrix::LanguageOn =
        pavrix::ReadProfileInt(pavrix::SettingsFilePath(), "Language", "Language", 1) == 2;
    return pavrix::RunSendRequest(request, std::cout, std::cerr);
}
