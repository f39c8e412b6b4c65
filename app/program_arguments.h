// The command line of the desktop program: files to open, --help, --version.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pavrix {

// The editor that opens a file, told by its name's suffix as the file
// dialogs' filters tell it.
enum class DocumentKind { Message, Schedule, Scrolling };

std::optional<DocumentKind> DocumentKindOf(const QString& path);

struct ProgramDocument {
    DocumentKind kind;
    QString path;
};

struct ProgramArguments {
    bool help = false;
    bool version = false;
    std::vector<ProgramDocument> documents;  // in the order given
    QString error;                           // empty when the command line is good
};

// Reads the arguments after the program name; "--" ends the options.
ProgramArguments ParseProgramArguments(const QStringList& arguments);

QString ProgramUsage();

}  // namespace pavrix
