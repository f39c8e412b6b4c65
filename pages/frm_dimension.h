// The Set Dimension dialog: the distinct dimensions of the configured displays.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdint>
#include <utility>
#include <vector>

namespace pavrix {

// Sets PageDialogResult, and ChosenRows and ChosenColumns after OK.
class frmDimension : public QDialog {
    Q_OBJECT
public:
    explicit frmDimension(QWidget* parent = nullptr);

    QLabel* lblDimension;
    QGroupBox* FrameDimension;
    QListWidget* List1;
    QPushButton* butOK;
    QPushButton* butCancel;

public slots:
    // Cancel, Escape and the window frame all leave with PageDialogResult false.
    void reject() override;

private slots:
    void onButOKClicked();
    void onButCancelClicked();

private:
    void Load();

    // (rows, columns), in the order of List1.
    std::vector<std::pair<std::int16_t, std::int16_t>> m_dimensions;
};

}  // namespace pavrix
