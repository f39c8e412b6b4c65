// The Set Dimension dialog: the distinct dimensions of the configured displays.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <optional>
#include <vector>

#include "core/sign_dimension.h"

namespace pavrix {

class frmDimension : public QDialog {
    Q_OBJECT
public:
    explicit frmDimension(QWidget* parent = nullptr);

    // Shows the dialog modally: the dimension after OK, nothing otherwise.
    static std::optional<SignDimension> Ask(QWidget* parent);
    // The dimension OK chose; nothing before OK and after a cancel.
    const std::optional<SignDimension>& answer() const { return m_answer; }

public slots:
    // Cancel, Escape and the window frame all leave without a dimension.
    void reject() override;

private slots:
    void onButOKClicked();
    void onButCancelClicked();

private:
    friend void LangApplyFrmDimension(frmDimension& window);

    void BuildLayout();
    void Load();

    QLabel* lblDimension;
    QGroupBox* FrameDimension;
    QListWidget* List1;
    QPushButton* butOK;
    QPushButton* butCancel;
    // In the order of List1.
    std::vector<SignDimension> m_dimensions;
    std::optional<SignDimension> m_answer;
};

}  // namespace pavrix
