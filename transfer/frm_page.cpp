#include "transfer/frm_page.h"

#include <QGridLayout>

#include "core/page_number.h"
#include "lang/lang_file.h"
#include "link/link_frames.h"
#include "platform/code_page.h"
#include "platform/cp1252_validator.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "transfer/localisers.h"

namespace pavrix {

frmPage::frmPage(QWidget* parent)
    : QDialog(parent),
      lblPageNo(new QLabel(QStringLiteral("Input Page No."), this)),
      txtPage(new QLineEdit(this)),
      Label2(new QLabel(QStringLiteral("(001 - 120)"), this)),
      butOk(new QPushButton(QStringLiteral("OK"), this)),
      butCancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("frmPage"));
    setWindowTitle(QStringLiteral("Page"));
    lblPageNo->setObjectName(QStringLiteral("lblPageNo"));
    txtPage->setObjectName(QStringLiteral("txtPage"));
    Label2->setObjectName(QStringLiteral("Label2"));
    butOk->setObjectName(QStringLiteral("butOk"));
    butCancel->setObjectName(QStringLiteral("butCancel"));
    txtPage->setValidator(new Cp1252Validator(txtPage));
    butOk->setDefault(true);
    BuildLayout();
    connect(butOk, &QPushButton::clicked, this, &frmPage::onButOkClicked);
    connect(butCancel, &QPushButton::clicked, this, &frmPage::onButCancelClicked);

    txtPage->setText(QStringLiteral("001"));
    // Typing replaces the proposed page rather than adding to it (7, not 0017).
    txtPage->selectAll();
    txtPage->setFocus();
    if (LanguageOn) {
        LangApplyFrmPage(*this);
    }
    lblPageNo->setBuddy(txtPage);
    NameControlsAfterLabels(*this);
}

void frmPage::BuildLayout() {
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblPageNo, 0, 0);
    layout->addWidget(txtPage, 0, 1);
    layout->addWidget(Label2, 0, 2);
    layout->addWidget(butOk, 1, 1);
    layout->addWidget(butCancel, 1, 2);
}

std::optional<PageNumber> frmPage::Ask(QWidget* parent) {
    frmPage page(parent);
    page.exec();
    return page.answer();
}

void frmPage::onButOkClicked() {
    // Pasted text may hold a line end, which would make the rest of it a frame
    // of its own: such a page is refused as the field refuses a character.
    if (HoldsControlCharacter(ToCp1252(txtPage->text()).value_or(std::string()))) {
        ActivePrompts().Beep();
        txtPage->setFocus();
        return;
    }
    const std::string text = ToCp1252(txtPage->text().trimmed()).value_or(std::string());
    // A page that the panel does not have is not sent: the dialog stays for
    // another. The empty text goes on as an empty page field.
    if (const PageNumberCheck page = CheckPageNumber(text); !text.empty() && !page.valid()) {
        ShowMessage(LangTranslate(QLatin1String(page.error)));
        txtPage->selectAll();
        txtPage->setFocus();
        return;
    }
    m_answer = PageNumber{text};
    accept();
}

void frmPage::onButCancelClicked() {
    m_answer.reset();
    reject();
}

}  // namespace pavrix
