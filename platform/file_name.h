// File names as the system holds them: bytes. Qt's own conversion turns a
// byte that is not UTF-8 into U+FFFD, so such a name could neither be opened
// nor shown as it is. Here each such byte stands as a lone surrogate
// U+DC80 to U+DCFF in the QString and goes back to its byte on the way out:
// every name of a command line reaches the file it names.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <string_view>

namespace pavrix {

// The name of the bytes: UTF-8, each byte outside it as U+DC00 + byte.
QString FileNameFromBytes(std::string_view bytes);

// The bytes of the name: those that FileNameFromBytes read it from, UTF-8
// for any other text.
QByteArray FileNameBytes(const QString& name);

// open(2) of the name's bytes, close-on-exec, retried when a signal cuts it
// short: the descriptor, or -1 with errno set.
int OpenFileName(const QString& name, int flags, mode_t mode = 0);

// stat(2) of the name's bytes; false with errno set when it fails.
bool StatFileName(const QString& name, struct stat* info);

// True when the name is a regular file (or a link to one).
bool IsRegularFileName(const QString& name);

}  // namespace pavrix
