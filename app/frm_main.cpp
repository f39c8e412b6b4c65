/*
 * Builds the launcher window and opens each tool from it as a modal dialog. Positions are held in
 * twips and turned into pixels by Px when controls are placed. The constructor creates the
 * controls, loads settings and language, and only then measures captions, since a translation
 * changes their widths. After that, resize events lay the row of five tool buttons out again from
 * the window's outer width. An outer width asked for at start-up is kept in m_outerWidthTwips and
 * applied once more on showing, when the frame can be measured.
 */
#include "app/frm_main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "app/frm_displays.h"
#include "app/localisers.h"
#include "core/frm_config.h"
#include "core/main_layout.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "lang/qt_lang_translator.h"
#include "pages/frm_msg_editor.h"
#include "platform/ini_file.h"
#include "platform/prompts.h"
#include "platform/qt_named.h"
#include "schedules/frm_schedule.h"
#include "scrolling/frm_shift_msg.h"
#include "transfer/frm_command.h"

namespace pavrix {

namespace {

// The lengths here are in twips. This one is the client area, without the window frame, whereas
// kWidenedOuterWidth includes the frame.
constexpr int kDesignedClientWidth = 4935;
// Tall enough for the scrolling-message button below the labels, which the
// designed height of 1470 left out of the window.
constexpr int kOpeningClientHeight = 2295;
// The buttons placed here are 735 high, so they end at 2205 and leave 90 free above the bottom
// edge at 2295.
constexpr int kShiftButtonTop = 1470;
// The status board's button mirrors the scrolling-message button on the right.
constexpr int kDisplaysButtonLeft = kDesignedClientWidth - 450 - 1935;
constexpr int kWidenedOuterWidth = 9000;
constexpr QSize kMainIconSize(24, 24);

QToolButton* ToolButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& toolTip, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(toolTip);
    // A style has some icons only in a small size, which a button would show
    // smaller than the others, its caption higher: each is drawn at one size.
    const QPixmap drawn = parent->style()->standardIcon(icon).pixmap(QSize(64, 64));
    button->setIcon(
        QIcon(drawn.scaled(kMainIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    button->setIconSize(kMainIconSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Position and width are provisional, as LayOutButtons sets them. Top and height stay as given
    // here, because it reads them back from the button.
    button->setGeometry(0, 0, Px(967), Px(900));
    return button;
}

QLabel* WhiteLabel(QWidget* parent, const char* name, const QString& text, int topTwips) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setGeometry(Px(45), Px(topTwips), Px(4800), Px(255));
    return label;
}

}  // namespace

// The order matters: Load may put translated captions in place, which FitCaptions then measures.
// LayOutButtons is called outright because a window not yet shown gets no resize event.
frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Pavrix V.M.2.41M"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 64));
    setPalette(palette);
    setAutoFillBackground(true);
    BuildControls();
    ConnectSignals();
    resize(Px(kDesignedClientWidth), Px(kOpeningClientHeight));
    Load();
    FitCaptions();
    LayOutButtons();
}

// The order of creation is also the Tab order, since none is set elsewhere here: the five tool
// buttons, then Scrolling Message, then Displays.
void frmMain::BuildControls() {
    butMsgEdit = ToolButton(this, "butMsgEdit", QStringLiteral("Message"),
                            QStringLiteral("Edit Page Message"), QStyle::SP_FileIcon);
    butSchEdit =
        ToolButton(this, "butSchEdit", QStringLiteral("Schedule"),
                   QStringLiteral("Edit Page Sequence"), QStyle::SP_FileDialogDetailedView);
    butConfigEdit = ToolButton(this, "butConfigEdit", QStringLiteral("Config"),
                               QStringLiteral("System Config"), QStyle::SP_ComputerIcon);
    butCommand = ToolButton(this, "butCommand", QStringLiteral("Command"),
                            QStringLiteral("LED Display Control Command"), QStyle::SP_DriveNetIcon);
    butEnd = ToolButton(this, "butEnd", QStringLiteral("Exit"), QStringLiteral("Exit"),
                        QStyle::SP_DialogCloseButton);
    butShiftMsg = Named(new QPushButton(QStringLiteral("Scrolling Message"), this), "butShiftMsg");
    butShiftMsg->setGeometry(Px(450), Px(kShiftButtonTop), Px(1935), Px(735));
    butDisplays = Named(new QPushButton(QStringLiteral("Displays"), this), "butDisplays");
    butDisplays->setGeometry(Px(kDisplaysButtonLeft), Px(kShiftButtonTop), Px(1935), Px(735));
    lblCompanyName =
        WhiteLabel(this, "lblCompanyName", QStringLiteral("Pavrix Display Systems"), 900);
    lblCopyRight = WhiteLabel(this, "lblCopyRight",
                              QStringLiteral("Copyright (C) Pavrix Display Systems"), 1140);
}

void frmMain::ConnectSignals() {
    connect(butShiftMsg, &QPushButton::clicked, this, &frmMain::onButShiftMsgClicked);
    connect(butDisplays, &QPushButton::clicked, this, &frmMain::onButDisplaysClicked);
    connect(butMsgEdit, &QToolButton::clicked, this, &frmMain::onButMsgEditClicked);
    connect(butSchEdit, &QToolButton::clicked, this, &frmMain::onButSchEditClicked);
    connect(butConfigEdit, &QToolButton::clicked, this, &frmMain::onButConfigEditClicked);
    connect(butCommand, &QToolButton::clicked, this, &frmMain::onButCommandClicked);
    connect(butEnd, &QToolButton::clicked, this, &frmMain::onButEndClicked);
}

void frmMain::FitCaptions() {
    for (QLabel* label : {lblCompanyName, lblCopyRight}) {
        // Labels only grow: a caption shorter than the designed width leaves the label as it was.
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
    // Where the captions need more than the designed size, the window opens larger.
    setMinimumSize(CaptionsMinimumSize());
}

// The five tool buttons share the row, so the widest caption sets the width for each of them.
// MainRowOuterWidth turns that width into the window width the row needs, and the labels and the
// two lower buttons can then only raise it.
QSize frmMain::CaptionsMinimumSize() const {
    int widest = 0;
    for (const QToolButton* button : {butMsgEdit, butSchEdit, butConfigEdit, butCommand, butEnd}) {
        widest = std::max(widest, button->sizeHint().width());
    }
    // A button may lose a pixel to rounding its edges.
    const float rowTwips = MainRowOuterWidth(static_cast<float>((widest + 1) * kTwipsPerPixel));
    // Rounded up, as a fraction cut off would leave the row a pixel short.
    int width = static_cast<int>(std::ceil(rowTwips / kTwipsPerPixel));
    for (const QLabel* label : {lblCompanyName, lblCopyRight}) {
        width = std::max(width, label->x() + label->sizeHint().width());
    }
    int height = Px(kOpeningClientHeight);
    for (const QPushButton* button : {butShiftMsg, butDisplays}) {
        const QRect shape = button->geometry();
        width =
            std::max({width, shape.x() + shape.width(), shape.x() + button->sizeHint().width()});
        height = std::max(height, shape.y() + shape.height());
    }
    return {width, height};
}

// A refused settings or language file is reported, and start-up goes on.
void frmMain::Load() {
    if (FileReadFailure failure; !LoadSettings(&failure)) {
        ShowMessage(SettingsRefusalText(failure), QString(), PromptIcon::Warning);
    }
    // It translates only while the second language is on.
    InstallLangTranslator();
    // The default of 1 means that a missing entry leaves the second language off. LanguageOn is
    // set before the file is checked and stays set if the check fails.
    if (ReadProfileInt(SettingsFilePath(), "Language", "Language", 1) == 2) {
        LanguageOn = true;
        if (FileReadFailure failure; !CheckLanguageFile(&failure)) {
            ShowMessage(LanguageRefusalText(failure), QString(), PromptIcon::Warning);
        }
        LangApplyFrmMain(*this);
        SetOuterWidthTwips(kWidenedOuterWidth);
    }
}

void frmMain::SetOuterWidthTwips(int twips) {
    m_outerWidthTwips = twips;
    // The frame is measured and taken off, as resize() sets the client area: an outer width of 600
    // pixels with a frame of 16 gives a client width of 584. Before the window is shown the frame
    // may measure 0, which is why showEvent calls this again.
    const int frame = frameGeometry().width() - width();
    resize(std::max(1, Px(twips) - frame), height());
}

void frmMain::LayOutButtons() {
    const float outerWidth = static_cast<float>(frameGeometry().width() * kTwipsPerPixel);
    const std::array<TwipSpan, 5> spans = MainButtonLayout(outerWidth);
    // Same order as the spans: the two arrays are matched by index, left to right.
    const std::array<QToolButton*, 5> buttons = {butMsgEdit, butSchEdit, butConfigEdit, butCommand,
                                                 butEnd};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Both edges are rounded, so the buttons tile the row without gaps.
        const int left = Px(spans[i].left);
        const int right = Px(spans[i].left + spans[i].width);
        // Held at 0 or more, so that a very narrow window gives an empty button and not a negative
        // width.
        buttons[i]->setGeometry(left, buttons[i]->y(), std::max(0, right - left),
                                buttons[i]->height());
    }
}

// A key arrives here when the focused child did not take it. The Enter of the number pad carries
// KeypadModifier, so that one is masked out; Enter with Shift, Ctrl or Alt goes on to the base
// class.
void frmMain::keyPressEvent(QKeyEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && button != nullptr &&
        button->isEnabled() && isAncestorOf(button) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Accepted before the click, because click() returns only after the dialog it opens has
        // closed.
        event->accept();
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The buttons must exist by now. They do, because the constructor builds them before the
    // window can be shown.
    LayOutButtons();
}

void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window frame is known only once the window is shown.
    if (m_outerWidthTwips > 0 && frameGeometry().width() != Px(m_outerWidthTwips)) {
        SetOuterWidthTwips(m_outerWidthTwips);
    }
}

// exec() blocks until the editor closes, so the second document opens only after the first is
// done. The link factory is made anew for each editor, so settings loaded in between can count.
void frmMain::OpenDocuments(const std::vector<ProgramDocument>& documents) {
    for (const ProgramDocument& document : documents) {
        switch (document.kind) {
            case DocumentKind::Message: {
                frmMsgEditor editor(LinkFactory::FromSettings(), this);
                editor.OpenMsgFile(document.path);
                editor.exec();
                break;
            }
            case DocumentKind::Schedule: {
                frmSchedule editor(LinkFactory::FromSettings(), this);
                editor.OpenSchFile(document.path);
                editor.exec();
                break;
            }
            case DocumentKind::Scrolling: {
                frmShiftMsg editor(LinkFactory::FromSettings(), this);
                editor.OpenSrlFile(document.path);
                editor.exec();
                break;
            }
        }
    }
}

// The dialog lives on the stack and is gone when exec() returns; nothing of it is kept between two
// openings. The other tool buttons work the same way.
void frmMain::onButMsgEditClicked() {
    frmMsgEditor editor(LinkFactory::FromSettings(), this);
    editor.exec();
}

void frmMain::onButSchEditClicked() {
    frmSchedule editor(LinkFactory::FromSettings(), this);
    editor.exec();
}

void frmMain::onButShiftMsgClicked() {
    frmShiftMsg editor(LinkFactory::FromSettings(), this);
    editor.exec();
}

void frmMain::onButDisplaysClicked() {
    frmDisplays board(LinkFactory::FromSettings(), this);
    board.exec();
}

void frmMain::onButConfigEditClicked() {
    frmConfig dialog(this);
    dialog.exec();
}

void frmMain::onButCommandClicked() {
    frmCommand dialog(LinkFactory::FromSettings(), this);
    dialog.exec();
}

// Leaves the application's event loop with code 0, without sending the window a close event.
void frmMain::onButEndClicked() { QCoreApplication::exit(0); }

}  // namespace pavrix
