// pavrix-send: the dialogs' transfers from the command line, for scripts.
#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <optional>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/file_name.h"
#include "platform/ini_file.h"
#include "tools/send/send_common.h"
#include "tools/send/send_groups.h"
#include "tools/send/send_options.h"
#include "tools/send/send_run.h"
#include "tools/send/send_text.h"
#include "tools/send/terminal_text.h"

namespace {

// What a settings file named but absent does: a command runs with the
// defaults, as the program does, and says why beside the refusals that follow
// from them; list stops, since an empty list would read as a site without
// displays.
enum class AbsentSettings { Say, Stop };

// The settings and language files; an exit status when they stop the tool.
std::optional<int> LoadSendSettings(const QString& settingsFile, AbsentSettings absent) {
    switch (pavrix::LoadToolSettings(settingsFile, "pavrix-send", std::cerr)) {
        case pavrix::SettingsRead::Read:
            break;
        case pavrix::SettingsRead::NamedAbsent:
            if (absent == AbsentSettings::Stop) {
                return pavrix::kExitInvalid;
            }
            break;
        case pavrix::SettingsRead::Refused:
            return pavrix::kExitInvalid;
    }
    return std::nullopt;
}

// A command line that is refused is told before the settings are read: in
// the language of the settings it names (or the default ones), looked up
// quietly, since LoadSendSettings tells what is wrong with them.
void TakeLanguageOfSettings(const std::vector<std::string>& arguments) {
    QString settings = pavrix::SettingsFilePath();
    const auto named = std::find(arguments.begin(), arguments.end(), "--settings");
    if (named != arguments.end() && named + 1 != arguments.end()) {
        settings = pavrix::FileNameFromBytes(*(named + 1));
    }
    pavrix::LanguageOn = pavrix::ReadProfileInt(settings, "Language", "Language", 1) == 2;
}

int Run(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    TakeLanguageOfSettings(arguments);
    // The commands that make content parse their own lines and options.
    if (const auto status = pavrix::RunContentCommand(
            arguments,
            [](const QString& file) { return LoadSendSettings(file, AbsentSettings::Say); },
            std::cout, std::cerr)) {
        return *status;
    }
    const pavrix::ParsedArguments parsed = pavrix::ParseSendArguments(arguments);
    if (!parsed.request) {
        std::cerr << "pavrix-send: " << parsed.error << "\n\n" << pavrix::SendUsage();
        return pavrix::kExitInvalid;
    }
    pavrix::SendRequest request = *parsed.request;
    if (request.help) {
        std::cout << pavrix::SendUsage();
        return pavrix::kExitOk;
    }
    if (request.version) {
        std::cout << "pavrix-send " PAVRIX_VERSION "\n";
        return pavrix::kExitOk;
    }
    if (const auto stop = LoadSendSettings(request.settingsFile, request.subcommand == "list"
                                                                     ? AbsentSettings::Stop
                                                                     : AbsentSettings::Say)) {
        return *stop;
    }
    if (const auto stop = pavrix::JoinDisplayGroups(request, std::cerr)) {
        return *stop;
    }
    return pavrix::RunSendRequest(request, pavrix::LinkFactory::FromSettings(request.tickMs),
                                  std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // From here to the exit a stop signal is read by the runs, never fatal:
    // a run that told its outcome ends with that outcome's status.
    pavrix::InstallStopSignals();
    QCoreApplication app(argc, argv);
    pavrix::EscapingStreamBuf out(std::cout.rdbuf());
    pavrix::EscapingStreamBuf err(std::cerr.rdbuf());
    std::streambuf* const plainOut = std::cout.rdbuf(&out);
    std::streambuf* const plainErr = std::cerr.rdbuf(&err);
    const int status = Run(argc, argv);
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(plainOut);
    std::cerr.rdbuf(plainErr);
    return status;
}
