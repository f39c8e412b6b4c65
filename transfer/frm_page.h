// The page-number dialog of Delete Page and Run page.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pavrix {

// Sets PageDialogResult, and PageNumberText after OK.
class frmPage : public QDialog {
    Q_OBJECT
public:
    explicit frmPage(QWidget* parent = nullptr);

    QLabel* lblPageNo;
    QLineEdit* txtPage;
    QLabel* Label2;
    QPushButton* butOk;
    QPushButton* butCancel;

private slots:
    void onButOkClicked();
    void onButCancelClicked();
};

}  // namespace pavrix
