#include "core/qt_recent_files_button.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>

namespace pavrix {

RecentFilesButton::RecentFilesButton(RecentKind kind, QWidget* parent)
    : QToolButton(parent), m_kind(kind) {
    setObjectName(QStringLiteral("butRecent"));
    setText(QStringLiteral("Recent Files"));
    setAccessibleName(QStringLiteral("Recent Files"));
    setToolTip(QStringLiteral("Open one of the files last opened or saved here"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setPopupMode(QToolButton::InstantPopup);
    // Tab reaches it like the buttons beside it; Space opens the list.
    setFocusPolicy(Qt::StrongFocus);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuRecent"));
    menu->setAccessibleName(QStringLiteral("Recent Files"));
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &RecentFilesButton::Refresh);
    Refresh();
}

// The style draws the list's arrow in the corner, over a centred caption that
// fills the button: room for it on both sides keeps the caption clear.
QSize RecentFilesButton::sizeHint() const {
    QSize size = QToolButton::sizeHint();
    size.rwidth() += 2 * style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    return size;
}

void RecentFilesButton::Refresh() {
    QMenu* list = menu();
    // Deletes the actions the menu owns, and their connections with them, so refills do not pile
    // up.
    list->clear();
    const QStringList files = RecentFiles(m_kind);
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        // Name and folder go in through one arg() call, so a "%3" within a name is not replaced by
        // the folder. "A&B" becomes "A&&B" to show its ampersand.
        const QFileInfo info(path);
        // "&1 name  (folder)": the digit chooses it from the keyboard.
        QString text = QStringLiteral("&%1 %2  (%3)")
                           .arg(i + 1)
                           .arg(QString(info.fileName()).replace('&', QLatin1String("&&")),
                                QString(QDir::toNativeSeparators(info.absolutePath()))
                                    .replace('&', QLatin1String("&&")));
        QAction* action = list->addAction(text);
        action->setToolTip(path);
        action->setData(path);
        // The path is captured by value because the list it comes from ends with this call.
        connect(action, &QAction::triggered, this, [this, path] { emit fileChosen(path); });
    }
    if (files.isEmpty()) {
        list->addAction(QStringLiteral("No recent files"))->setEnabled(false);
    }
}

}  // namespace pavrix
