#include "pages/frm_msg_editor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "pages/frm_dimension.h"
#include "pages/frm_send_msg.h"
#include "pages/localisers.h"
#include "pages/page_as_shown.h"
#include "pages/send_shown_content.h"
#include "platform/code_page.h"
#include "platform/program_dir.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_file_shortcuts.h"
#include "platform/qt_named.h"
#include "platform/unsaved_copy.h"

namespace pavrix {

frmMsgEditor::frmMsgEditor(LinkFactory links, QWidget* parent)
    : LineEditor({"frameFileFunction", "lblColor", "lblSize", RecentKind::Message,
                  QStringLiteral("The page as the sign shows it: the date, time and "
                                 "graphics filled in, in its colours, sizes and blinking")},
                 parent),
      m_links(std::move(links)) {
    setObjectName(QStringLiteral("frmMsgEditor"));
    setWindowTitle(QStringLiteral("Message Editor"));
    BuildControls();
    ApplyLayout();
    ConnectSignals();
    SetTabOrder();
    Load();
    NameControlsAfterLabels(*this);
    AddFileShortcuts(*this, {butNew, butOpen, butSave, butSaveAs});
    resize(sizeHint());
}

void frmMsgEditor::BuildControls() {
    labelRow = Captioned<QLabel>(this, "labelRow", "Row :");
    lblRow = Captioned<QLabel>(this, "lblRow", "");
    labelCol = Captioned<QLabel>(this, "labelCol", "Col :");
    lblCol = Captioned<QLabel>(this, "lblCol", "");
    frameSpecial = Named(new QGroupBox(QStringLiteral("Special"), this), "frameSpecial");
    lblGraphic = Captioned<QLabel>(frameSpecial, "lblGraphic", "Graphic :");
    ComboGraphic = Named(new QComboBox(frameSpecial), "ComboGraphic");
    cmdAddDate = Captioned<QPushButton>(frameSpecial, "cmdAddDate", "Add Date");
    cmdAddTime = Captioned<QPushButton>(frameSpecial, "cmdAddTime", "Add Time");
    Command3 = Captioned<QPushButton>(this, "Command3", "<<");
    Command4 = Captioned<QPushButton>(this, "Command4", ">>");
    Panel3D1 = Named(new QFrame(this), "Panel3D1");
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblGraphic->setBuddy(ComboGraphic);
    BuildLineAreas();
}

void frmMsgEditor::BuildLineAreas() {
    for (int line = 1; line <= kPageLineCount; ++line) {
        auto* area = new MsgLineArea(line, Panel3D1);
        area->setObjectName(QStringLiteral("Picture1_%1").arg(line));
        AddLineArea(*area);
        area->setTextSource([this, line] {
            return MsgLineArea::ReadText{FromCp1252(m_page.Line(line).Text), CursorColumn(line)};
        });
        connect(area, &MsgLineArea::pressed, this, &frmMsgEditor::onLinePressed);
        connect(area, &MsgLineArea::dragged, this, &frmMsgEditor::onLineDragged);
    }
}

QBoxLayout* frmMsgEditor::LayOutTop() {
    LayOutFileButtons();
    LayOutFormat();
    auto* special = new QGridLayout(frameSpecial);
    special->addWidget(lblGraphic, 0, 0);
    special->addWidget(ComboGraphic, 0, 1);
    special->addWidget(cmdAddDate, 1, 0, 1, 2);
    special->addWidget(cmdAddTime, 2, 0, 1, 2);

    auto* dimension = new QGridLayout;
    dimension->addWidget(labelRow, 0, 0);
    dimension->addWidget(lblRow, 0, 1);
    dimension->addWidget(labelCol, 1, 0);
    dimension->addWidget(lblCol, 1, 1);
    dimension->setColumnStretch(1, 1);
    auto* fileColumn = new QVBoxLayout;
    fileColumn->addWidget(fileFrame);
    fileColumn->addLayout(dimension);
    auto* top = new QHBoxLayout;
    top->addLayout(fileColumn);
    top->addWidget(frameProperties);
    top->addWidget(frameSpecial);
    top->addStretch();
    return top;
}

void frmMsgEditor::ApplyLayout() {
    auto* shift = new QHBoxLayout;
    shift->addWidget(lblFileName, 1);
    shift->addWidget(Command3);
    shift->addWidget(Command4);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(LayOutTop());
    layout->addLayout(shift);
    LayOutLineColumn(*layout);
    layout->addWidget(Preview);
    // A taller window leaves its room below the preview, not between.
    layout->addStretch(1);
}

void frmMsgEditor::ConnectSignals() {
    connect(ComboGraphic, &QComboBox::activated, this, &frmMsgEditor::onComboGraphicActivated);
    connect(cmdAddDate, &QPushButton::clicked, this, &frmMsgEditor::onCmdAddDateClicked);
    connect(cmdAddTime, &QPushButton::clicked, this, &frmMsgEditor::onCmdAddTimeClicked);
    connect(Command3, &QPushButton::clicked, this, &frmMsgEditor::onCommand3Clicked);
    connect(Command4, &QPushButton::clicked, this, &frmMsgEditor::onCommand4Clicked);
    connect(Preview, &PanelPreview::pictureResized, this, &frmMsgEditor::FitToPage);
}

// Tab goes as the eye does: the file buttons (Recent beneath Open), the
// format, the special fields, the shift buttons, the lines, the preview.
void frmMsgEditor::SetTabOrder() {
    QWidget* order[] = {butNew,       butOpen,    butRecent,  butSave,   butSaveAs,
                        butSend,      butExit,    ComboColor, ComboSize, chkBlink,
                        ComboGraphic, cmdAddDate, cmdAddTime, Command3,  Command4};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    setTabOrder(Command4, &Area(1));
    for (int line = 1; line < kPageLineCount; ++line) {
        setTabOrder(&Area(line), &Area(line + 1));
    }
    setTabOrder(&Area(kPageLineCount), Preview->View());
}

void frmMsgEditor::Load() {
    m_currentLine = 1;
    m_page.Rows = 0;
    LayoutLines();
    FillGraphicList();
    ResetFormat();
    lblFileName->clear();
    lblRow->clear();
    lblCol->clear();
    m_page.Lines = {};
    ClearCarets();
    StartHistory();
    EnablePageControls(false);
    if (LanguageOn) {
        LangApplyFrmMsgEditor(*this);
    }
    m_modified = false;
    StartBlinking();
}

DotMatrix frmMsgEditor::DotsAsShown(pavrix::BlinkPhase phase) const {
    return PageDotsAsShown(m_page, ClockFieldsAt(QDateTime::currentDateTime()), phase);
}

int frmMsgEditor::ShownRows() const { return std::clamp<int>(m_page.Rows, 0, kPageLineCount); }

void frmMsgEditor::LayoutLines() {
    for (int line = 1; line <= kPageLineCount; ++line) {
        MsgLineArea& area = Area(line);
        area.hide();
        area.Clear(0);
        area.move(kLineAreaLeft, kLineAreaTop + (line - 1) * kLineAreaPitch);
    }
    const int width = LineAreaWidth(Capacity());
    for (int line = 1; line <= ShownRows(); ++line) {
        Area(line).Clear(width);
        Area(line).show();
    }
    FitLinesPanel();
    Preview->refresh();
}

void frmMsgEditor::FitToPage() {
    if (isMaximized() || isFullScreen()) {
        return;
    }
    layout()->activate();
    resize(sizeHint());
}

void frmMsgEditor::RedrawLine(int line) {
    Area(line).DrawLine(m_page.Line(line));
    Preview->refresh();
}

void frmMsgEditor::FillGraphicList() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        ComboGraphic->addItem(QString(QLatin1Char(letter)));
    }
    ComboGraphic->setCurrentIndex(0);
}

void frmMsgEditor::EnablePageControls(bool enabled) {
    for (QWidget* control : {static_cast<QWidget*>(butSave), static_cast<QWidget*>(butSaveAs),
                             static_cast<QWidget*>(cmdAddDate), static_cast<QWidget*>(cmdAddTime),
                             static_cast<QWidget*>(ComboGraphic)}) {
        control->setEnabled(enabled);
    }
}

void frmMsgEditor::ShowDimension() {
    lblRow->setText(QString::number(m_page.Rows));
    lblCol->setText(QString::number(m_page.Columns));
}

// Files.

std::optional<QString> frmMsgEditor::BrowseToOpen() {
    return BrowseExistingFile(
        LangTranslate(QStringLiteral("Open Message")), ProgramDir(), QString(),
        QStringLiteral("All|*.*|") + LangTranslate(QStringLiteral("Message File")) +
            QStringLiteral("(*.msg)|*.msg|") + LangTranslate(QStringLiteral("Schedule File")) +
            QStringLiteral("(*.sch)|*.sch"),
        2);
}

FileError frmMsgEditor::WriteDocument(const QString& path) { return WriteMsgFile(m_page, path); }

FileDialogRequest frmMsgEditor::SaveAsRequest() const {
    return {LangTranslate(QStringLiteral("Save As")), ProgramDir(), QString(),
            QStringLiteral("All|*.*|Message File(*.msg)|*.msg"), 2};
}

void frmMsgEditor::NewDocument() {
    const std::optional<SignDimension> dimension = frmDimension::Ask(this);
    if (!dimension) {
        return;
    }
    m_page = PageMessage{};
    m_page.Rows = dimension->rows;
    m_page.Columns = dimension->columns;
    ShowDimension();
    ClearCarets();
    LayoutLines();
    StartHistory();
    SetFileName(NewDocumentFilePath(QStringLiteral("NEW.MSG")));
    TakeValidCurrentLine();
    EnablePageControls(true);
    TakeAsNew();
}

void frmMsgEditor::OpenMsgFile(const QString& path) {
    FileError error = FileError::None;
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    if (!CheckMsgFileHeader(path, rows, columns, &error)) {
        ShowOpenFailure(error, "Error in opening file");
        return;
    }
    PageMessage page;
    if (!ReadMsgFile(path, page, &error)) {
        ShowOpenFailure(error, "Error in Opening file");
        return;
    }
    m_page = page;
    StartHistory();
    SetFileName(path);
    ShowDimension();
    LayoutLines();
    for (int line = 1; line <= kPageLineCount; ++line) {
        Caret(line) = static_cast<int>(m_page.Line(line).size());
    }
    for (int line = 1; line <= ShownRows(); ++line) {
        RedrawLine(line);
    }
    TakeValidCurrentLine();
    EnablePageControls(true);
    TakeAsSaved();
}

void frmMsgEditor::SendDocument() {
    frmSendMsg dialog(m_links, this);
    UnsavedCopy copy;
    const bool fileHoldsPage = m_page.Rows == 0 || FileHoldsDocument();
    std::optional<SendDialogRequest> request = ShownContentRequest(
        copy, m_fileName, fileHoldsPage, [this](const QString& path) { return WriteTo(path); });
    if (!request) {
        return;
    }
    if (m_page.Rows > 0) {
        request->dimension = SignDimension{m_page.Rows, m_page.Columns};
    }
    dialog.Prepare(*request);
    dialog.exec();
}

}  // namespace pavrix
