// The page-number dialog of Delete Page and Run page.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "core/page_number.h"

namespace pavrix {

class frmPage : public QDialog {
    Q_OBJECT
public:
    explicit frmPage(QWidget* parent = nullptr);

    // Shows the dialog modally: the page after OK, nothing after Cancel.
    static std::optional<PageNumber> Ask(QWidget* parent);
    // The page OK accepted; nothing before OK and after Cancel.
    const std::optional<PageNumber>& answer() const { return m_answer; }

private slots:
    void onButOkClicked();
    void onButCancelClicked();

private:
    friend void LangApplyFrmPage(frmPage& window);

    void BuildLayout();

    QLabel* lblPageNo;
    QLineEdit* txtPage;
    QLabel* Label2;
    QPushButton* butOk;
    QPushButton* butCancel;
    std::optional<PageNumber> m_answer;
};

}  // namespace pavrix
