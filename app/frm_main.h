// The main window: a launcher with one button per tool.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <vector>

#include "app/program_arguments.h"

namespace pavrix {

class frmMain : public QWidget {
    Q_OBJECT
public:
    // Runs the start-up steps: settings, language, caption localisation.
    explicit frmMain(QWidget* parent = nullptr);

    // Opens each document in its editor, one after another, as the buttons
    // open the editors.
    void OpenDocuments(const std::vector<ProgramDocument>& documents);

protected:
    // Enter presses the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onButMsgEditClicked();
    void onButSchEditClicked();
    void onButShiftMsgClicked();
    void onButDisplaysClicked();
    void onButConfigEditClicked();
    void onButCommandClicked();
    void onButEndClicked();

private:
    friend void LangApplyFrmMain(frmMain& window);

    void BuildControls();
    void ConnectSignals();
    void Load();
    void LayOutButtons();
    void SetOuterWidthTwips(int twips);
    // Labels as wide as their captions, and the window no smaller than its
    // captions need.
    void FitCaptions();
    // The smallest client size at which no caption is cut: each button of the
    // row as wide as the widest caption needs, the labels and the two buttons
    // below them whole inside the window.
    QSize CaptionsMinimumSize() const;

    QToolButton* butMsgEdit = nullptr;
    QToolButton* butSchEdit = nullptr;
    QToolButton* butConfigEdit = nullptr;
    QToolButton* butCommand = nullptr;
    QToolButton* butEnd = nullptr;
    QPushButton* butShiftMsg = nullptr;
    QPushButton* butDisplays = nullptr;
    QLabel* lblCompanyName = nullptr;
    QLabel* lblCopyRight = nullptr;
    int m_outerWidthTwips = 0;  // asked for by start-up; 0 keeps the designed width
};

}  // namespace pavrix
