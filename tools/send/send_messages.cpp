#include "tools/send/send_messages.h"

#include "lang/lang_file.h"

namespace pavrix {

QString SendText(const char* key, const char* english) {
    return LangText("pavrixSend", key, QString::fromUtf8(english));
}

std::string SendMessage(const char* key, const char* english) {
    return SendText(key, english).toStdString();
}

std::string NotConfiguredText(int id) {
    return SendText("notConfigured", "display %1 is not configured").arg(id).toStdString();
}

}  // namespace pavrix
