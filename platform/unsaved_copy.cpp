/*
 * Gives an editor's unsaved content a temporary path that keeps the file's own name, and a caption
 * to show for it.
 */
#include "platform/unsaved_copy.h"

#include <QFileInfo>

namespace pavrix {

std::optional<QString> UnsavedCopy::MakePath(const QString& fileName) {
    // A second call deletes the folder of the first, copy included.
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        return std::nullopt;
    }
    // The editor's name may use either separator.
    QString name =
        QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.isEmpty()) {
        name = QStringLiteral("unsaved");
    }
    return m_folder->filePath(name);
}

QString UnsavedContentCaption(const QString& fileName) {
    return QStringLiteral("Unsaved content of ") + fileName;
}

}  // namespace pavrix
