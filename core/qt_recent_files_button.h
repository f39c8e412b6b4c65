// "Recent": a drop-down beside an editor's Open, with the files last opened
// or saved in that editor.
#pragma once

#include <QToolButton>

#include "core/recent_files.h"

namespace pavrix {

class RecentFilesButton : public QToolButton {
    Q_OBJECT
public:
    RecentFilesButton(RecentKind kind, QWidget* parent);
    QSize sizeHint() const override;

    // Fills the menu from the settings file; it is filled again each time it opens.
    void Refresh();

signals:
    void fileChosen(const QString& path);

private:
    RecentKind m_kind;
};

}  // namespace pavrix
