/*
 * Runs a modal dialog in which the user picks one of the sign sizes found in the display settings.
 * Construction reloads the settings and fills m_dimensions and the list in the same order, so a
 * list row serves directly as an index into the vector. Accepting stores the chosen size in
 * m_answer, and rejecting clears it.
 */
#include "pages/frm_dimension.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/numeric_value.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "pages/localisers.h"
#include "pages/message_file.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"

namespace pavrix {

frmDimension::frmDimension(QWidget* parent)
    : QDialog(parent),
      lblDimension(Named(new QLabel(QStringLiteral("Set Dimension"), this), "lblDimension")),
      FrameDimension(
          Named(new QGroupBox(QStringLiteral("Available Dimension"), this), "FrameDimension")),
      List1(Named(new QListWidget(FrameDimension), "List1")),
      butOK(Named(new QPushButton(QStringLiteral("OK"), this), "butOK")),
      butCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "butCancel")) {
    setObjectName(QStringLiteral("frmDimension"));
    setWindowTitle(QStringLiteral("New"));
    butOK->setDefault(true);
    BuildLayout();
    connect(butOK, &QPushButton::clicked, this, &frmDimension::onButOKClicked);
    connect(butCancel, &QPushButton::clicked, this, &frmDimension::onButCancelClicked);
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmDimension::onButOKClicked);
    Load();
    NameControlsAfterLabels(*this);
}

void frmDimension::BuildLayout() {
    (new QVBoxLayout(FrameDimension))->addWidget(List1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butOK);
    buttons->addWidget(butCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDimension);
    layout->addWidget(FrameDimension);
    layout->addLayout(buttons);
}

// Blocks until the dialog closes. The result of exec is not needed, because a cancelled dialog has
// cleared its answer.
std::optional<SignDimension> frmDimension::Ask(QWidget* parent) {
    frmDimension dialog(parent);
    dialog.exec();
    return dialog.answer();
}

void frmDimension::Load() {
    // The configuration dialog may have changed the file since start-up.
    LoadSettings();
    for (const DisplayEntry& display : DisplayTable) {
        // A hand-edited dimension that no page can hold would give a message
        // file that cannot be opened again.
        if (!display.configured() || display.Rows < 1 || display.Rows > kPageLineCount ||
            display.Columns < 1) {
            continue;
        }
        const SignDimension dimension{display.Rows, display.Columns};
        // Displays of equal size share one entry: two with 1 row and 80 columns give a single
        // item, at the place of the first.
        if (std::find(m_dimensions.begin(), m_dimensions.end(), dimension) == m_dimensions.end()) {
            m_dimensions.push_back(dimension);
        }
    }
    if (m_dimensions.empty()) {
        // With nothing to choose, the dialog can only be cancelled. The message comes during
        // construction, before exec shows the dialog.
        butOK->setEnabled(false);
        ShowMessage(LangTranslate(QStringLiteral("System haven't config. yet!")));
    } else {
        for (const SignDimension& dimension : m_dimensions) {
            List1->addItem(QString::fromStdString(SignPositionText(dimension.rows) + "x" +
                                                  SignPositionText(dimension.columns)));
        }
        // Makes a row current from the start, so that the default button can accept at once.
        List1->setCurrentRow(0);
    }
    if (LanguageOn) {
        LangApplyFrmDimension(*this);
    }
}

void frmDimension::onButOKClicked() {
    // currentRow is -1 when no row is current; the dialog then stays open.
    const int row = List1->currentRow();
    if (m_dimensions.empty() || row < 0) {
        return;
    }
    m_answer = m_dimensions[std::size_t(row)];
    accept();
}

void frmDimension::onButCancelClicked() { reject(); }

void frmDimension::reject() {
    // Escape and closing the window arrive here as well as the Cancel button, so they too leave no
    // answer.
    m_answer.reset();
    QDialog::reject();
}

}  // namespace pavrix
