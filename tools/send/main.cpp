// pavrix-send: the dialogs' transfers from the command line, for scripts.
#include <QCoreApplication>
#include <iostream>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/ini_file.h"
#include "tools/send/send_common.h"
#include "tools/send/send_options.h"
#include "tools/send/send_run.h"
#include "tools/send/terminal_text.h"

namespace {

int Run(int argc, char** argv) {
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
    if (pavrix::FileReadFailure failure; !pavrix::LoadSettings(&failure)) {
        std::cerr << "pavrix-send: " << pavrix::SettingsRefusalText(failure).toStdString() << '\n';
        return pavrix::kExitInvalid;
    } else if (failure.absent && !request.settingsFile.isEmpty() && request.subcommand != "list") {
        // A file named but absent runs with the defaults, as the program does;
        // the refusals that follow from them then have their cause beside them.
        // list tells of it in its own way.
        std::cerr << "pavrix-send: " << pavrix::SettingsRefusalText(failure).toStdString() << '\n';
    }
    pavrix::LanguageOn =
        pavrix::ReadProfileInt(pavrix::SettingsFilePath(), "Language", "Language", 1) == 2;
    if (pavrix::FileReadFailure failure;
        pavrix::LanguageOn && !pavrix::CheckLanguageFile(&failure)) {
        std::cerr << "pavrix-send: " << pavrix::LanguageRefusalText(failure).toStdString() << '\n';
    }
    return pavrix::RunSendRequest(request, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else, and before Qt starts a thread that would inherit
    // an open mask: a stop signal from now on waits for its handler.
    pavrix::HoldStopSignals();
    QCoreApplication app(argc, argv);
    pavrix::EscapingStreamBuf out(std::cout.rdbuf());
    pavrix::EscapingStreamBuf err(std::cerr.rdbuf());
    std::streambuf* const plainOut = std::cout.rdbuf(&out);
    std::streambuf* const plainErr = std::cerr.rdbuf(&err);
    int status = Run(argc, argv);
    // A stop signal that no transfer took (it came before or after one, or
    // the command runs none) still ends the process with its status.
    if (const int held = pavrix::TakeHeldStopSignal(); held != 0) {
        status = 128 + held;
    }
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(plainOut);
    std::cerr.rdbuf(plainErr);
    return status;
}
