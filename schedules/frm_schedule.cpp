/*
 * Edits a schedule, its message entries in a table and its start moment in a weekday list and two
 * text fields, and keeps it in a .sch file. m_schedule holds the dimension and the entries, while
 * the start moment lives in its controls until CurrentSchedule joins the two for a write. Save,
 * Save As, the save question and the copy made for Send all write through SeqTableText, which
 * checks the time first. New, Open, a recent file, Send and Exit pass SavePrompt before they go
 * on, and the base class keeps the change mark that this question depends on.
 */
#include "schedules/frm_schedule.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "core/main_layout.h"
#include "core/numeric_value.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "pages/frm_dimension.h"
#include "pages/send_shown_content.h"
#include "platform/code_page.h"
#include "platform/cp1252_validator.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_file_shortcuts.h"
#include "platform/qt_named.h"
#include "platform/twips.h"
#include "platform/unsaved_copy.h"
#include "schedules/frm_send_sch.h"
#include "schedules/localisers.h"

namespace pavrix {

namespace {

// In pixels. SetUpTable fixes the rows at this height and FitTableToTenRows multiplies by it, so
// both must use the same value for whole rows to fit.
constexpr int kRowHeight = 20;

// Column 0 is the vertical header; columns 1 to 3 are the widget's columns.
constexpr std::array<int, 4> kColumnTwips = {500, 3500, 700, 1000};

// The two runs of several blanks are the places of the hour and minute fields, and their length
// sets the width of the fields. The rest of the text has single blanks only, which PlaceOverBlanks
// passes over.
constexpr const char* kLabel3 = "Hour:            Minute:           ( ** for every time.)";

// The weekday list, position 0 every day; the file stores only the position.
constexpr std::array<const char*, 8> kWeekdays = {"*",         "Sunday",   "Monday", "Tuesday",
                                                  "Wednesday", "Thursday", "Friday", "Saturday"};

void ShowTranslated(const char* english) { ShowMessage(LangTranslate(QLatin1String(english))); }

// Places each text field over the next run of blanks of the label's caption
// (from its second blank on), so that "Hour:" and "Minute:", or what the
// language file says in their place, read as the fields' captions.
void PlaceOverBlanks(QLabel& label, std::initializer_list<QLineEdit*> fields) {
    // With 12 blanks after "Hour:", run is 5 and end is 17: the field starts behind the first 6
    // characters and gets the width of the other 11 blanks. The next search starts at 17, so the
    // second field takes the next run.
    const QString text = label.text();
    const QFontMetrics metrics(label.font());
    qsizetype from = 0;
    for (QLineEdit* field : fields) {
        // Two blanks make a run; the single ones between words do not. When a caption has fewer
        // runs than there are fields, the remaining fields keep the geometry they had.
        const qsizetype run = text.indexOf(QStringLiteral("  "), from);
        if (run < 0) {
            return;
        }
        qsizetype end = run;
        while (end < text.size() && text[end] == u' ') {
            ++end;
        }
        const QString before = text.left(run + 1);
        const int blanks = int(end - run - 1);
        // Never narrower than three digits, so that a field stays usable where a translated
        // caption leaves only a short run.
        const int width = std::max(metrics.horizontalAdvance(QString(blanks, QLatin1Char(' '))) - 4,
                                   metrics.horizontalAdvance(QStringLiteral("888")));
        field->setGeometry(metrics.horizontalAdvance(before), 0, width, label.height());
        from = end;
    }
}

}  // namespace

frmSchedule::frmSchedule(LinkFactory links, QWidget* parent)
    : PromptedEditor(parent),
      FrameDimension(Named(new QGroupBox(QStringLiteral("Dimension"), this), "FrameDimension")),
      labelRow(Captioned<QLabel>(FrameDimension, "labelRow", "Row :")),
      lblRow(Captioned<QLabel>(FrameDimension, "lblRow", "")),
      labelCol(Captioned<QLabel>(FrameDimension, "labelCol", "Col :")),
      lblCol(Captioned<QLabel>(FrameDimension, "lblCol", "")),
      Framefilename(Named(new QGroupBox(QStringLiteral("File Name"), this), "Framefilename")),
      lblFileName(Captioned<QLabel>(Framefilename, "lblFileName", "")),
      butNew(Captioned<QPushButton>(this, "butNew", "New")),
      butOpen(Captioned<QPushButton>(this, "butOpen", "Open")),
      butSave(Captioned<QPushButton>(this, "butSave", "Save")),
      butSaveAs(Captioned<QPushButton>(this, "butSaveAs", "Save As")),
      butSend(Captioned<QPushButton>(this, "butSend", "Send")),
      butExit(Captioned<QPushButton>(this, "butExit", "Exit")),
      butRecent(new RecentFilesButton(RecentKind::Schedule, this)),
      FrameSchTable(Named(new QGroupBox(QStringLiteral("Schedule Table"), this), "FrameSchTable")),
      comboWeek(Named(new QComboBox(FrameSchTable), "comboWeek")),
      GridSeqTable(Named(new QTableWidget(FrameSchTable), "GridSeqTable")),
      butAdd(Captioned<QPushButton>(FrameSchTable, "butAdd", "Add")),
      butInsert(Captioned<QPushButton>(FrameSchTable, "butInsert", "Insert")),
      butDelete(Captioned<QPushButton>(FrameSchTable, "butDelete", "Delete")),
      butClear(Captioned<QPushButton>(FrameSchTable, "butClear", "Clear")),
      m_links(std::move(links)) {
    setObjectName(QStringLiteral("frmSchedule"));
    setWindowTitle(QStringLiteral("Schedule"));
    setModal(true);
    // The steps build on each other: ApplyLayout places the fields that BuildTimeFields makes, and
    // Load fills the three columns that SetUpTable sets. NameControls follows Load because it
    // takes names from captions, which the language file may have replaced by then.
    BuildTimeFields();
    SetUpTable();
    ApplyLayout();
    ConnectSignals();
    Load();
    NameControls();
    AddFileShortcuts(*this, {butNew, butOpen, butSave, butSaveAs});
}

// The two fields sit over the blanks of Label3's caption.
void frmSchedule::BuildTimeFields() {
    // The fields are children of the label, so their positions count from its corner and they move
    // with it.
    Label3 = Captioned<QLabel>(FrameSchTable, "Label3", kLabel3);
    txtHour = Named(new QLineEdit(Label3), "txtHour");
    txtMin = Named(new QLineEdit(Label3), "txtMin");
    for (QLineEdit* field : {txtHour, txtMin}) {
        field->setValidator(new Cp1252Validator(field));
    }
}

void frmSchedule::ConnectSignals() {
    connect(butNew, &QPushButton::clicked, this, &frmSchedule::onButNewClicked);
    connect(butOpen, &QPushButton::clicked, this, &frmSchedule::onButOpenClicked);
    connect(butSave, &QPushButton::clicked, this, &frmSchedule::onButSaveClicked);
    connect(butSaveAs, &QPushButton::clicked, this, &frmSchedule::onButSaveAsClicked);
    connect(butSend, &QPushButton::clicked, this, &frmSchedule::onButSendClicked);
    connect(butExit, &QPushButton::clicked, this, &frmSchedule::onButExitClicked);
    connect(butRecent, &RecentFilesButton::fileChosen, this, &frmSchedule::onRecentFileChosen);
    connect(butAdd, &QPushButton::clicked, this, &frmSchedule::onButAddClicked);
    connect(butInsert, &QPushButton::clicked, this, &frmSchedule::onButInsertClicked);
    connect(butDelete, &QPushButton::clicked, this, &frmSchedule::onButDeleteClicked);
    connect(butClear, &QPushButton::clicked, this, &frmSchedule::onButClearClicked);
    // The widget counts cells from 0 without its headings; the handlers count from 1, with 0 for
    // the headings, as SetTableCell does.
    connect(GridSeqTable, &QTableWidget::cellClicked, this,
            [this](int row, int column) { onTableClicked(row + 1, column + 1); });
    connect(GridSeqTable, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { onTableDoubleClicked(row + 1, column + 1); });
    // The start moment is part of the schedule: a change of it by the operator
    // is asked about at Send and Exit like a change of the entries.
    connect(txtHour, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    // textEdited and activated report only what the operator does, not setText or setCurrentIndex.
    // New and Open can therefore fill these controls without marking the schedule as changed.
    connect(txtMin, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    connect(comboWeek, &QComboBox::activated, this, [this] { m_modified = true; });
}

void frmSchedule::NameControls() {
    // The start moment's fields stand in the blanks of one label.
    comboWeek->setAccessibleName(QStringLiteral("Weekday"));
    txtHour->setAccessibleName(QStringLiteral("Hour"));
    txtMin->setAccessibleName(QStringLiteral("Minute"));
    GridSeqTable->setAccessibleName(NameFromCaption(FrameSchTable->title()));
    NameControlsAfterLabels(*this);
}

void frmSchedule::SetUpTable() {
    GridSeqTable->setColumnCount(3);
    GridSeqTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSeqTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    GridSeqTable->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    GridSeqTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, because FitTableToTenRows reckons its width into the fixed size of the table.
    GridSeqTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GridSeqTable->setWordWrap(false);
    // Paths and features carry trailing blanks; a cell shows what fits.
    GridSeqTable->setTextElideMode(Qt::ElideNone);
    QHeaderView* rowHeadings = GridSeqTable->verticalHeader();
    rowHeadings->setSectionResizeMode(QHeaderView::Fixed);
    rowHeadings->setMinimumSectionSize(kRowHeight);
    rowHeadings->setDefaultSectionSize(kRowHeight);
    rowHeadings->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rowHeadings->setFixedWidth(Px(kColumnTwips[0]));
    rowHeadings->setSectionsClickable(false);
    GridSeqTable->horizontalHeader()->setSectionsClickable(false);
    GridSeqTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

// Runs again after a translation, when the blanks of the caption have moved. The fixed size of the
// earlier run is lifted first, else adjustSize could not fit the label to its new text. The label
// is then made at least as high as a text field, since the fields take its height.
void frmSchedule::PlaceTimeFields() {
    Label3->setMinimumSize(0, 0);
    Label3->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Label3->adjustSize();
    Label3->setFixedSize(Label3->width(), std::max(Label3->height(), txtHour->sizeHint().height()));
    PlaceOverBlanks(*Label3, {txtHour, txtMin});
}

void frmSchedule::ApplyLayout() {
    PlaceTimeFields();
    LayOutTableFrame();
    auto* layout = new QVBoxLayout(this);
    LayOutHead(*layout);
    layout->addWidget(FrameSchTable);
    // The window follows the size its contents ask for and cannot be resized by hand, so it also
    // adapts when a translated caption changes its width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmSchedule::LayOutHead(QVBoxLayout& layout) {
    auto* dimension = new QGridLayout(FrameDimension);
    dimension->addWidget(labelRow, 0, 0);
    dimension->addWidget(lblRow, 0, 1);
    dimension->addWidget(labelCol, 1, 0);
    dimension->addWidget(lblCol, 1, 1);
    dimension->setColumnMinimumWidth(1, 40);
    lblFileName->setMinimumWidth(320);
    lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(Framefilename))->addWidget(lblFileName);
    auto* top = new QHBoxLayout;
    top->addWidget(FrameDimension);
    top->addWidget(Framefilename, 1);

    auto* files = new QHBoxLayout;
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             butNew, butOpen, butRecent, butSave, butSaveAs, butSend, butExit}) {
        files->addWidget(button);
    }
    // Puts the recent files button right behind Open for the Tab key, as the two stand in the row.
    setTabOrder(butOpen, butRecent);
    layout.addLayout(top);
    layout.addLayout(files);
}

void frmSchedule::LayOutTableFrame() {
    auto* moment = new QHBoxLayout;
    moment->addWidget(comboWeek);
    moment->addWidget(Label3);
    moment->addStretch(1);
    auto* entryButtons = new QHBoxLayout;
    for (QPushButton* button : {butAdd, butInsert, butDelete, butClear}) {
        entryButtons->addWidget(button);
    }
    auto* table = new QVBoxLayout(FrameSchTable);
    table->addLayout(moment);
    table->addWidget(GridSeqTable);
    table->addLayout(entryButtons);
}

// Brings the window to its state before any document: no entries, one blank table row, and the
// editing controls disabled until New or Open supplies a schedule.
void frmSchedule::Load() {
    m_schedule.Entries.clear();
    ClearMsgFileList(m_msgFiles);
    m_doubleClickMark = false;

    for (int column = 1; column <= 3; ++column) {
        GridSeqTable->setColumnWidth(column - 1, Px(kColumnTwips[column]));
    }
    // One row for entries; the headings written to row 0 below are not counted by the widget.
    GridSeqTable->setRowCount(1);
    SetTableCell(0, 1, QStringLiteral("Message File"));
    SetTableCell(0, 2, QStringLiteral("Delay"));
    SetTableCell(0, 3, QStringLiteral("Feature"));
    SetTableCell(1, 0, QString());
    SelectTableRow(1);
    FitTableToTenRows();

    TakeAsNew();
    SetScheduleControlsEnabled(false);
    FillWeekList();
    if (LanguageOn) {
        LangApplyFrmSchedule(*this);
        // The caption of Label3 may be another one now, so the fields are placed over its blanks
        // anew.
        PlaceTimeFields();
    }
}

// Room for the headings, ten entry rows and the scroll bar, so that one step
// of the scroll bar is one entry row.
void frmSchedule::FitTableToTenRows() {
    // The frame counts on both sides. The four column widths come to 33 + 233 + 47 + 67 = 380
    // pixels, each rounded on its own by Px, to which the frame and the scroll bar are added.
    const int frame = 2 * GridSeqTable->frameWidth();
    int width =
        frame + Px(kColumnTwips[0]) +
        GridSeqTable->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, GridSeqTable);
    for (int column = 1; column <= 3; ++column) {
        width += Px(kColumnTwips[column]);
    }
    GridSeqTable->setFixedSize(width, frame +
                                          GridSeqTable->horizontalHeader()->sizeHint().height() +
                                          kVisibleEntryRows * kRowHeight);
}

// Send is not among these controls and stays enabled without a document; onButSendClicked deals
// with that case.
void frmSchedule::SetScheduleControlsEnabled(bool enabled) {
    const QList<QWidget*> controls = {butSave,  butSaveAs, butAdd,      butInsert,
                                      butClear, butDelete, GridSeqTable};
    for (QWidget* control : controls) {
        control->setEnabled(enabled);
    }
}

// The position in the list is what WeekIndex stores, Thursday being 5, so a translation may change
// the texts but not their order. The choice goes back to every day.
void frmSchedule::FillWeekList() {
    comboWeek->clear();
    for (const char* day : kWeekdays) {
        comboWeek->addItem(QLatin1String(day));
    }
    // New fills the list again after the captions: the days are named here.
    if (LanguageOn) {
        LangApplyWeekdays(*comboWeek);
    }
    comboWeek->setCurrentIndex(0);
}

Schedule frmSchedule::CurrentSchedule() const {
    // Works on a copy: the day and time in m_schedule itself stay those of the last file opened,
    // so whatever needs the moment on screen has to come through here.
    Schedule schedule = m_schedule;
    // A list without a selection reports -1, which becomes 0, every day.
    schedule.WeekIndex = static_cast<std::int16_t>(std::max(0, comboWeek->currentIndex()));
    schedule.HourText = ToCp1252Lossy(txtHour->text());
    schedule.MinuteText = ToCp1252Lossy(txtMin->text());
    return schedule;
}

// Files.

QString frmSchedule::CombinedFilter() const {
    // Schedules are the second pair, which is the filter index 2 that Open passes. A translated
    // label must not contain "|", since that would shift the pairs behind it.
    return LangTranslate(QStringLiteral("Message File")) + QStringLiteral("(*.msg)|*.msg|") +
           LangTranslate(QStringLiteral("Schedule File")) + QStringLiteral("(*.sch)|*.sch|All|*.*");
}

// Writes the schedule as shown to any path, be it the document's own file, a Save As target or a
// temporary copy. It therefore leaves the file name and the change mark to its callers. A refused
// time returns before the file is touched, and every failure is shown here, so callers only have
// to stop on false.
bool frmSchedule::SeqTableText(const QString& path, std::int16_t rows, std::int16_t columns) {
    Schedule schedule = CurrentSchedule();
    if (const std::optional<const char*> refusal = ScheduleTimeRefusal(schedule)) {
        ShowTranslated(*refusal);
        return false;
    }
    schedule.Rows = rows;
    schedule.Columns = columns;
    const FileError error = WriteSchFile(schedule, path);
    if (error == FileError::None) {
        return true;
    }
    ShowWriteFailure(error, path);
    return false;
}

void frmSchedule::SaveTo(const QString& path) {
    if (!SeqTableText(path, m_schedule.Rows, m_schedule.Columns)) {
        return;
    }
    // The name has to be set first: TakeAsSaved passes the document's file on to FileTaken, and in
    // the other order the recent files would get the previous name.
    SetFileName(path);
    TakeAsSaved();
}

// The path is kept in three places, for the writes, for the label and for the title, so a change
// of file must go through here.
void frmSchedule::SetFileName(const QString& path) {
    m_fileName = path;
    lblFileName->setText(path);
    ShowDocumentFile(path);
}

bool frmSchedule::SavePrompt(const char* emptyMessage) {
    // The function returns false to keep the operator in the editor, whether the schedule is
    // empty, a replacement was declined or the write failed. It need not call TakeAsSaved, because
    // AnswerSaveQuestion does that after a true. An answer of No leaves the change mark set.
    return AnswerSaveQuestion(AskToSaveChanges, [&] {
        if (m_schedule.Entries.empty()) {
            ShowTranslated(emptyMessage);
            return false;
        }
        return MayWriteOwnFile(m_fileName) &&
               SeqTableText(m_fileName, m_schedule.Rows, m_schedule.Columns);
    });
}

void frmSchedule::ShowOpenError(FileError error) {
    if (error == FileError::PathNotValid) {
        ShowTranslated("Path Not Valid");
    } else {
        ShowOpenFailure(error, "Error in opening file");
    }
}

// New and Open ask first, like Send and Exit: either would drop unsaved
// entries without a word.
void frmSchedule::onButNewClicked() {
    // Nothing is changed until both this question and the dimension dialog have been passed. After
    // No and then a cancelled dimension, the old schedule is still there and still marked as
    // changed.
    if (!SavePrompt("Cannot Save: Empty Schedule!")) {
        return;
    }
    const std::optional<SignDimension> dimension = frmDimension::Ask(this);
    if (!dimension) {
        return;
    }
    m_schedule.Rows = dimension->rows;
    m_schedule.Columns = dimension->columns;
    lblRow->setText(QString::number(dimension->rows));
    lblCol->setText(QString::number(dimension->columns));
    SetFileName(NewDocumentFilePath(QStringLiteral("NEW.SCH")));
    Clear();
    // Comes after Clear, so that emptying the old schedule does not count as a change to the new
    // one. It also records that NEW.SCH was not written by this document, so the first Save asks
    // before it replaces a file of that name.
    TakeAsNew();
    SetScheduleControlsEnabled(true);
    FillWeekList();
    txtHour->setText(QStringLiteral("**"));
    txtMin->setText(QStringLiteral("**"));
}

void frmSchedule::onButOpenClicked() {
    // Asked before the file is browsed for, so a Yes has already saved the schedule even if the
    // operator then cancels the file dialog.
    if (!SavePrompt("Cannot Save: Empty Schedule!")) {
        return;
    }
    const std::optional<QString> path = BrowseExistingFile(
        LangTranslate(QStringLiteral("Open")), ProgramDir(), QString(), CombinedFilter(), 2);
    if (path) {
        OpenSchFile(*path);
    }
}

void frmSchedule::onRecentFileChosen(const QString& path) {
    // Checked first, so that nobody is asked to save for the sake of a file that is gone.
    if (RecentFileGone(RecentKind::Schedule, path)) {
        return;
    }
    if (SavePrompt("Cannot Save: Empty Schedule!")) {
        OpenSchFile(path);
    }
}

void frmSchedule::OpenSchFile(const QString& path) {
    // The file is read into copies, and the members take them over only after a full success. A
    // failed read thus leaves the schedule on screen, its name and its change mark as they were.
    Schedule schedule = m_schedule;
    MsgFileList msgFiles = m_msgFiles;
    FileError error = FileError::None;
    if (!ReadSchFile(path, schedule, msgFiles, &error)) {
        ShowOpenError(error);
        return;
    }
    m_schedule = schedule;
    m_msgFiles = msgFiles;
    comboWeek->setCurrentIndex(m_schedule.WeekIndex);
    txtHour->setText(FromCp1252(m_schedule.HourText));
    txtMin->setText(FromCp1252(m_schedule.MinuteText));
    SetFileName(path);
    lblRow->setText(QString::fromStdString(SignPositionText(m_schedule.Rows)));
    lblCol->setText(QString::fromStdString(SignPositionText(m_schedule.Columns)));
    SetScheduleControlsEnabled(true);
    // Needs the name set above, since it notes that file among the recent ones, and clears the
    // change mark of the schedule that was replaced.
    TakeAsSaved();
    RefreshSeqTable();
    SelectTableRow(1);
}

void frmSchedule::onButSaveClicked() {
    if (m_schedule.Entries.empty()) {
        ShowTranslated("Empty schedule is not allowed!");
        return;
    }
    // Writes even when nothing has changed. The question about replacing comes only for a schedule
    // neither saved nor opened so far whose default name is already taken.
    if (MayWriteOwnFile(m_fileName)) {
        SaveTo(m_fileName);
    }
}

void frmSchedule::onButSaveAsClicked() {
    if (m_schedule.Entries.empty()) {
        ShowTranslated("Empty schedule is not allowed!");
        return;
    }
    const FileDialogRequest request{QStringLiteral("Save As"), ProgramDir(), QString(),
                                    QStringLiteral("All|*.*|Sch File(*.Sch)|*.Sch"), 1};
    // The dialog has already asked about an existing file, so SaveTo follows without
    // MayWriteOwnFile. After a successful write the chosen file is the document's own, and later
    // saves go there.
    const std::optional<QString> chosen = ChooseSaveAsTarget(request);
    if (!chosen) {
        return;
    }
    // The whole name: cut to the 100 characters of an entry's path, it would
    // name another file, which the save would replace unasked.
    SaveTo(*chosen);
}

void frmSchedule::onButSendClicked() {
    // After Yes the file holds the schedule and is sent itself. After No the changes are still
    // unsaved, and a temporary copy of what is shown is sent instead.
    if (!SavePrompt("Cannot Save: Empty Schedule!")) {
        return;
    }
    frmSendSch dialog(m_links, this);
    // A schedule without entries that its file does not hold has nothing to send.
    UnsavedCopy copy;
    // The copy's folder is deleted together with the UnsavedCopy object, so that object has to
    // live in this scope until exec has returned, not in the block that fills it.
    const QString fileName = m_fileName;
    // Without a name there is no document yet, so there is nothing unsaved to copy either.
    const bool fileHoldsSchedule = fileName.isEmpty() || FileHoldsDocument();
    SendDialogRequest request;
    // Before New or Open the schedule has no dimension to show.
    if (m_schedule.Rows > 0) {
        request.dimension = SignDimension{m_schedule.Rows, m_schedule.Columns};
    }
    // Skipped for a schedule just made by New without entries: the dialog then opens with the
    // dimension but no file.
    if (fileHoldsSchedule || !m_schedule.Entries.empty()) {
        const std::optional<SendDialogRequest> shown =
            ShownContentRequest(copy, fileName, fileHoldsSchedule, [this](const QString& path) {
                return SeqTableText(path, m_schedule.Rows, m_schedule.Columns);
            });
        // No request means no send; SeqTableText has already told the operator why if its write
        // failed.
        if (!shown) {
            return;
        }
        request.file = shown->file;
        request.caption = shown->caption;
    }
    dialog.Prepare(request);
    dialog.exec();
}

void frmSchedule::onButExitClicked() { ExitEditor(); }

// Called by TakeAsSaved, so both opened and saved schedules enter the recent files, while a new
// one does so only once it is written.
void frmSchedule::FileTaken(const QString& path) { NoteRecentFile(RecentKind::Schedule, path); }

// Yes on a changed schedule without entries shows this message and keeps the window open; No
// closes it without saving.
bool frmSchedule::ExitPrompt() { return SavePrompt("Empty schedule is not allowed!"); }

}  // namespace pavrix
