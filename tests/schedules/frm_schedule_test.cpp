/*
 * Drives the schedule editor as a user would, with simulated clicks and keys on its widgets, and
 * checks the table, the labels, the recorded messages and the bytes on disk. A click that opens a
 * modal dialog does not return until that dialog closes, so answers are queued beforehand:
 * m_prompts holds file names and message answers, and AnswerNextModal holds a handler for the next
 * dialog form. The fixture prepares a program folder with two message files of 2x80 and a fresh
 * editor for each test. Tests clear m_prompts between steps, so that a comparison with its whole
 * message list also proves that nothing else was shown.
 */
#include "schedules/frm_schedule.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "app/frm_main.h"
#include "lang/lang_file.h"
#include "link/link_factory.h"
#include "pages/frm_dimension.h"
#include "platform/program_dir.h"
#include "schedules/frm_delay.h"
#include "schedules/frm_send_sch.h"
#include "tests/support/controls.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/modal.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::AnswerNextModal;

// Dimensions offered by the Set Dimension dialog, in this order.
constexpr const char* kSettings =
    "[Dimension Config]\r\n"
    "ID001=2x080,Mono\r\n"
    "ID002=3x096,Mono\r\n";

// The smallest message file the tests need: the header line, the dimension and one line of text.
// Add compares the Row and Col given here with the schedule's dimension, so 2 and 80 fit the
// default schedule, while 2 and 96 are refused.
std::string MsgFileBytes(int rows, int columns) {
    return "*** Pavrix Message File ***\r\nRow = " + std::to_string(rows) +
           "\r\nCol = " + std::to_string(columns) + "\r\n<L01><SA><CA>HELLO\r\n";
}

// Fills with blanks on the right, but also cuts: resize shortens a text that is longer than
// `width`. A path of 60 characters padded to 100 gets 40 blanks.
std::string Padded(const std::string& text, std::size_t width) {
    std::string padded = text;
    padded.resize(width, ' ');
    return padded;
}

// A schedule file with `count` entries, all naming `msgFile`.
std::string SchFileBytes(int count, const std::string& msgFile, const std::string& hourLine) {
    // The hour line comes from the caller whole, because its spacing matters: "Hour = 7" is shown
    // in the editor as " 7" with the blank. Week = 3 is the index into the weekday list, which
    // starts with "*" at 0, so it means Tuesday.
    std::string bytes =
        "*** Pavrix Schedule File ***\r\nWeek = 3\r\n" + hourLine +
        "\r\nMin =30\r\nRow = 2\r\nCol = 80\r\nNo of Sequence = " + std::to_string(count) + "\r\n";
    // Each entry takes three lines: the path padded to 100 characters, the delay and the feature.
    // The delay equals the entry's number, so a test can tell entries apart although they name the
    // same file; entry 3 shows a delay of " 3".
    for (int k = 1; k <= count; ++k) {
        bytes += Padded(msgFile, 100) + "\r\n" + std::to_string(k) + "\r\nFlip\r\n";
    }
    return bytes;
}

// How a test answers the Message Property dialog: OK with the delay and
// feature given, or Cancel; and what the dialog showed at its start.
struct PropertyAnswer {
    bool ok = true;
    QString delay;    // typed in; empty keeps the shown delay
    QString feature;  // selected; empty keeps the shown selection
};
// Filled in while the dialog is open. `shown` stays false if the dialog never appeared, which is
// how a test tells a refusal from an answered dialog; an empty `feature` means that no list item
// was current.
struct PropertyStart {
    bool shown = false;
    QString delay;
    QString feature;
};

// Closes the property dialog without touching its fields: both texts are empty, so nothing is
// typed or selected before Cancel.
const PropertyAnswer kCancel{false, QString(), QString()};

// Rows and columns in the helpers and in the editor's own functions count as in the table on
// screen: row 0 is the heading, row 1 the first entry, and column 0 the entry number. The row
// after the last entry is the closing row, marked "End" once a schedule exists.
class FrmScheduleTest : public testing::ProgramDirTest {
protected:
    // The base class comes first because it provides the folder that WriteFile writes to. The
    // settings and the message files are in place before the editor is built.
    void SetUp() override {
        ProgramDirTest::SetUp();
        WriteFile("pavrix.ini", kSettings);
        WriteFile("a.msg", MsgFileBytes(2, 80));
        WriteFile("b.msg", MsgFileBytes(2, 80));
        Reopen();
    }

    // The editor goes before the base class takes down its own state, so no window outlives the
    // program folder it works in.
    void TearDown() override {
        editor.reset();
        ProgramDirTest::TearDown();
    }

    // The explicit reset destroys the old editor before the new one is built; assigning alone
    // would build the second while the first still existed. Tests call this to see what a newly
    // built editor loads, such as translated captions.
    void Reopen() {
        editor.reset();
        editor = std::make_unique<frmSchedule>(LinkFactory::FromSettings());
        editor->show();
        Activate();
    }

    // Keyboard focus only works in the active window, and a modal dialog takes the activation
    // away, so this runs again after dialogs close. A failed ASSERT here leaves only this helper;
    // the calling test goes on with the failure recorded.
    void Activate() {
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }

    void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    // New through the Set Dimension dialog, choosing its entry `row` (0: 2x80).
    void NewSchedule(int row = 0) {
        // The flag is set from inside the dialog's handler, which runs during the click below. If
        // New opened no dialog it would stay false and the assertion would report it, rather than
        // some later check on the labels.
        bool answered = false;
        AnswerNextModal<frmDimension>([row, &answered](frmDimension& dialog) {
            answered = true;
            testing::Control<QListWidget>(dialog, "List1")->setCurrentRow(row);
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
        });
        Click(editor->butNew);
        ASSERT_TRUE(answered);
        Activate();
    }

    // Only arms the answer and returns at once: the returned record is still empty until a later
    // click or double-click opens the dialog. It is shared, because the handler fills it after
    // this function has returned and its locals are gone.
    std::shared_ptr<PropertyStart> AnswerProperties(PropertyAnswer answer) {
        auto start = std::make_shared<PropertyStart>();
        AnswerNextModal<frmDelay>([answer, start](frmDelay& dialog) {
            // The delay and feature are read before anything is typed, so the record holds what
            // the editor handed to the dialog, not the test's own answer.
            start->shown = true;
            start->delay = testing::Control<QLineEdit>(dialog, "txtDelay")->text();
            if (QListWidgetItem* item =
                    testing::Control<QListWidget>(dialog, "ListFeature")->currentItem()) {
                start->feature = item->text();
            }
            if (!answer.delay.isEmpty()) {
                testing::Control<QLineEdit>(dialog, "txtDelay")->setText(answer.delay);
            }
            if (!answer.feature.isEmpty()) {
                // The text must match one item completely; a partial match could select a
                // different feature whose name merely contains the text.
                const auto items = testing::Control<QListWidget>(dialog, "ListFeature")
                                       ->findItems(answer.feature, Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                testing::Control<QListWidget>(dialog, "ListFeature")->setCurrentItem(items.front());
            }
            // The button comes last, after the fields are filled. With Cancel the fields may have
            // been changed too, which lets a test show that typed values are dropped.
            QTest::mouseClick(answer.ok ? testing::Control<QPushButton>(dialog, "butOK")
                                        : testing::Control<QPushButton>(dialog, "butCancel"),
                              Qt::LeftButton);
        });
        return start;
    }

    // Add (or Insert) of the file `name` of the program folder.
    std::shared_ptr<PropertyStart> AddEntry(const QString& name, PropertyAnswer answer = {},
                                            QPushButton* button = nullptr) {
        // One click on Add passes through two dialogs, first the file choice and then the message
        // properties, so both answers are queued before it. The result can be checked as soon as
        // this returns, since the click ends only when both dialogs are closed.
        m_prompts.ChooseNext(Path(name));
        auto start = AnswerProperties(answer);
        Click(button != nullptr ? button : editor->butAdd);
        Activate();
        return start;
    }

    // Add (or Insert) that is to stop before the Message Property dialog.
    void RefusedAdd(const QString& name, QPushButton* button) {
        // Queues a file name but no answer for the property dialog, since the refusal is expected
        // before that dialog would open. Use AddEntry where it does open.
        m_prompts.ChooseNext(Path(name));
        Click(button);
    }

    void OpenFile(const QString& name) {
        m_prompts.ChooseNext(Path(name));
        Click(editor->butOpen);
    }

    // Translates to the table widget's own count, which starts at 0 and leaves out the heading row
    // and the number column, as these are its headers. Cell (2, 1), the path of entry 2, becomes
    // index (1, 0). The rectangle is in viewport coordinates, which is why clicks are sent to the
    // viewport.
    QRect CellRect(int row, int column) {
        return editor->GridSeqTable->visualRect(
            editor->GridSeqTable->model()->index(row - 1, column - 1));
    }
    void ClickCell(int row, int column) {
        QTest::mouseClick(editor->GridSeqTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          CellRect(row, column).center());
    }
    // The events of a double-click: the second press comes with a double-click event.
    void DoubleClickCell(int row, int column) {
        QWidget* viewport = editor->GridSeqTable->viewport();
        const QPoint at = CellRect(row, column).center();
        // The position was computed before the first click, so the whole sequence lands on one
        // point even if the editor reacts to the single click that starts it.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        // The double-click may have opened and closed a dialog by now, so the editor is made
        // active again for tests that look at the focus next.
        Activate();
    }

    // The form in which an entry and the file list hold a path: filled with blanks to exactly 100
    // characters. Comparisons against the bare path would fail for shorter names.
    std::string EntryPath(const QString& name) const {
        return Padded(Path(name).toStdString(), 100);
    }

    // The texts in the order shown, counted from the last m_prompts.clear(). Icon, title and
    // buttons have to be read from m_prompts.messages() itself.
    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const RecordedMessage& message : m_prompts.messages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    // Returns the complete list, so that a comparison checks the number and order of the items as
    // well as the spelling.
    QStringList Weekdays() const {
        QStringList days;
        for (int i = 0; i < editor->comboWeek->count(); ++i) {
            days << editor->comboWeek->itemText(i);
        }
        return days;
    }

    std::unique_ptr<frmSchedule> editor;
};

TEST_F(FrmScheduleTest, LoadsEmptyWithOnlyTheFileButtonsEnabled) {
    Reopen();
    EXPECT_EQ(editor->objectName(), "frmSchedule");
    EXPECT_EQ(editor->windowTitle(), "Schedule");
    EXPECT_TRUE(editor->isModal());
    EXPECT_EQ(editor->FrameDimension->title(), "Dimension");
    EXPECT_EQ(editor->Framefilename->title(), "File Name");
    EXPECT_EQ(editor->FrameSchTable->title(), "Schedule Table");
    EXPECT_EQ(editor->labelRow->text(), "Row :");
    EXPECT_EQ(editor->labelCol->text(), "Col :");
    EXPECT_EQ(editor->Label3->text(), "Hour:            Minute:           ( ** for every time.)");
    // The casts give the braced list a single element type: the loop cannot deduce one from a mix
    // of button and table pointers. The list of four buttons further down needs none.
    for (QWidget* control :
         {static_cast<QWidget*>(editor->butSave), static_cast<QWidget*>(editor->butSaveAs),
          static_cast<QWidget*>(editor->butAdd), static_cast<QWidget*>(editor->butInsert),
          static_cast<QWidget*>(editor->butDelete), static_cast<QWidget*>(editor->butClear),
          static_cast<QWidget*>(editor->GridSeqTable)}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    for (QPushButton* button :
         {editor->butNew, editor->butOpen, editor->butSend, editor->butExit}) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    }

    // The heading row and one empty row, the empty row selected.
    EXPECT_EQ(editor->TableRowCount(), 2);
    EXPECT_EQ(editor->TableCellText(0, 1), "Message File");
    EXPECT_EQ(editor->TableCellText(0, 2), "Delay");
    EXPECT_EQ(editor->TableCellText(0, 3), "Feature");
    EXPECT_EQ(editor->TableCellText(1, 0), "");
    EXPECT_EQ(editor->SelectedRow(), 1);
    // 500, 3500, 700 and 1000 twips; ten entry rows in view.
    QTableWidget& table = *editor->GridSeqTable;
    // At 96 dots per inch a pixel is 15 twips, and the widths are rounded to the nearest pixel:
    // 500 / 15 = 33.3 gives 33, 3500 / 15 = 233.3 gives 233, 700 / 15 = 46.7 gives 47 and 1000 /
    // 15 = 66.7 gives 67.
    EXPECT_EQ(table.verticalHeader()->width(), 33);
    EXPECT_EQ(table.columnWidth(0), 233);
    EXPECT_EQ(table.columnWidth(1), 47);
    EXPECT_EQ(table.columnWidth(2), 67);
    EXPECT_EQ(table.viewport()->height(), 10 * table.verticalHeader()->defaultSectionSize());

    EXPECT_EQ(Weekdays(), (QStringList{"*", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                       "Friday", "Saturday"}));
    EXPECT_EQ(editor->comboWeek->currentIndex(), 0);
    EXPECT_FALSE(editor->Modified());
}

TEST_F(FrmScheduleTest, NewTakesTheDimensionAndSpellsEveryWeekday) {
    // Entry 1 of the settings is "3x096". The labels show the numbers without the leading zero,
    // hence "96".
    NewSchedule(1);
    EXPECT_EQ(editor->lblRow->text(), "3");
    EXPECT_EQ(editor->lblCol->text(), "96");
    EXPECT_EQ(editor->lblFileName->text(), QDir::toNativeSeparators(Path("NEW.SCH")));
    // New only proposes a name in the program folder. The file comes into being with the first
    // successful Save, which other tests rely on when they check that it does not exist.
    EXPECT_FALSE(QFile::exists(Path("NEW.SCH")));
    EXPECT_EQ(editor->txtHour->text(), "**");
    EXPECT_EQ(editor->txtMin->text(), "**");
    EXPECT_TRUE(editor->butAdd->isEnabled());
    EXPECT_TRUE(editor->GridSeqTable->isEnabled());
    // Before the first New this cell was empty; "End" marks the closing row of a schedule that has
    // been started.
    EXPECT_EQ(editor->TableCellText(1, 0), "End");
    EXPECT_FALSE(editor->Modified());

    // Moves the weekday away from "*", so that the return to index 0 after the next New is a
    // visible effect and not just the starting value.
    editor->comboWeek->setCurrentIndex(5);
    NewSchedule(0);
    const QStringList weekdays = {"*",         "Sunday",   "Monday", "Tuesday",
                                  "Wednesday", "Thursday", "Friday", "Saturday"};
    EXPECT_EQ(Weekdays(), weekdays);
    EXPECT_EQ(editor->comboWeek->currentIndex(), 0);
    EXPECT_EQ(editor->lblRow->text(), "2");

    // A cancelled Set Dimension dialog changes nothing.
    AnswerNextModal<frmDimension>([](frmDimension& dialog) {
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butCancel"), Qt::LeftButton);
    });
    Click(editor->butNew);
    EXPECT_EQ(editor->lblRow->text(), "2");
    EXPECT_EQ(Weekdays(), weekdays);
}

TEST_F(FrmScheduleTest, AddFillsTwelveRowsScrollsAndRefusesTheThirteenth) {
    NewSchedule();
    for (int k = 1; k <= 12; ++k) {
        // Odd numbers add a.msg and even ones b.msg, so twelve entries leave only two names in the
        // file list.
        const auto start = AddEntry(k % 2 == 1 ? "a.msg" : "b.msg");
        ASSERT_TRUE(start->shown) << k;
        EXPECT_EQ(start->delay, "1");
        EXPECT_EQ(start->feature, "Appear");
        // The count includes the heading and the closing row: one entry gives 3 rows and twelve
        // give 14. Ten rows fit in the view, so entry 11 makes row 2 the first visible one and
        // entry 12 makes it row 3; the closing row then lies just below the view.
        EXPECT_EQ(editor->TableRowCount(), k + 2);
        EXPECT_EQ(editor->SelectedRow(), k + 1) << "the closing row";
        // The last entry stays in view: the first visible row follows from ten on.
        EXPECT_EQ(editor->FirstVisibleEntryRow(), std::max(1, k - 9)) << k;
    }
    ASSERT_EQ(m_prompts.fileDialogs().size(), 12u);
    // Looks at the first of the twelve requests. The filter index counts from 1 here, and 1
    // selects the message files.
    const FileDialogRequest& request = m_prompts.fileDialogs()[0];
    EXPECT_EQ(request.title, "Add Message");
    EXPECT_EQ(request.directory, ProgramDir());
    EXPECT_EQ(request.fileName, "");
    EXPECT_EQ(request.filter, "Message File(*.msg)|*.msg|All|*.*");
    EXPECT_EQ(request.filterIndex, 1);

    // Numbers are shown with a leading blank, in the number column as in the delay column.
    // Features are filled with blanks to 20 characters, so "Appear" is followed by 14 of them.
    EXPECT_EQ(editor->TableCellText(12, 0), " 12");
    EXPECT_EQ(editor->TableCellText(2, 1).toStdString(), EntryPath("b.msg"));
    EXPECT_EQ(editor->TableCellText(2, 2), " 1");
    EXPECT_EQ(editor->TableCellText(2, 3), "Appear              ");
    EXPECT_EQ(editor->TableCellText(13, 0), "End");
    EXPECT_EQ(editor->TableCellText(13, 1), "");
    EXPECT_EQ(editor->MsgFiles().size(), 2u);
    EXPECT_TRUE(editor->Modified());

    editor->txtHour->setText("8");
    // Saving clears the modified mark. Without this step the check after the refusal could not
    // show that a full schedule is left untouched, because the twelve additions had already set
    // the mark.
    Click(editor->butSave);
    ASSERT_FALSE(editor->Modified());
    m_prompts.clear();
    Click(editor->butAdd);
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    const RecordedMessage& full = m_prompts.messages()[0];
    EXPECT_EQ(full.text, "Schedule is full!");
    EXPECT_EQ(full.title, "Schedule");
    EXPECT_EQ(full.icon, PromptIcon::Warning);
    // The limit is checked before a file is asked for, so nothing was queued for the file dialog.
    EXPECT_TRUE(m_prompts.fileDialogs().empty());
    EXPECT_FALSE(editor->Modified()) << "a refusal changes nothing";
    Click(editor->butInsert);
    EXPECT_EQ(MessageTexts().back(), "Schedule is full!");
    EXPECT_EQ(editor->CurrentSchedule().Entries.size(), 12u);
}

TEST_F(FrmScheduleTest, AddRefusesFilesThatDoNotFitAndStopsOnCancel) {
    NewSchedule();
    WriteFile("wide.msg", MsgFileBytes(2, 96));
    WriteFile("tall.msg", MsgFileBytes(3, 80));
    WriteFile("plain.txt", "Just some text that is long enough to be read\r\n");
    // The schedule file keeps paths in Windows-1252, which has no Cyrillic letters.
    WriteFile(QStringLiteral("\u0436.msg"), MsgFileBytes(2, 80));
    // One round of Add: the names handed to successive file dialogs, and the messages expected in
    // return. The number of dialogs must equal the number of choices, so a case also fixes whether
    // the editor asks for a file again.
    struct Case {
        std::vector<QString> choices;  // an empty name cancels
        std::vector<QString> messages;
    };
    // The schedule is 2x80: wide.msg fails on its 96 columns and tall.msg on its 3 rows. Only a
    // file that is not found brings the file dialog back, so that case needs a second, empty
    // choice to end the loop; the other refusals end Add at once.
    const Case cases[] = {
        {{Path("wide.msg")}, {"Dimension not matched!"}},
        {{Path("tall.msg")}, {"Dimension not matched!"}},
        {{Path("plain.txt")}, {"Not Message File Format!"}},
        {{Path(QStringLiteral("\u0436.msg"))}, {"Path Not Valid!"}},
        {{QString()}, {}},
        {{Path("missing.msg"), QString()}, {"File not found!"}},
    };
    for (const Case& c : cases) {
        m_prompts.clear();
        for (const QString& choice : c.choices) {
            m_prompts.ChooseNext(choice);
        }
        Click(editor->butAdd);
        EXPECT_EQ(MessageTexts(), c.messages) << c.choices[0].toStdString();
        EXPECT_EQ(m_prompts.fileDialogs().size(), c.choices.size());
        EXPECT_EQ(editor->TableRowCount(), 2);
        // A refused file must not enter the file list either, since the list counts towards the
        // limit of 26 different files.
        EXPECT_TRUE(editor->MsgFiles().empty());
    }
    EXPECT_FALSE(editor->Modified());
}

// An entry keeps 100 characters of path: a longer one, cut, would name another
// file. The message names the limit, in the second language when it has the text.
TEST_F(FrmScheduleTest, APathLongerThanAnEntryHoldsIsRefused) {
    const QString kPathTooLong = QStringLiteral("Path too long: at most 100 characters.");
    NewSchedule();
    const QString folder = m_dir.path() + '/';
    // The folder has to leave room for a name. The closing slash is part of `folder`, and even at
    // 89 characters a path of 100 still has 7 letters before ".msg".
    ASSERT_LT(folder.size(), 90);
    // Takes the length of the whole path, not of the name. With a folder of 60 characters,
    // nameOfLength(100) returns 36 times "m" plus ".msg", and 60 + 40 makes 100.
    const auto nameOfLength = [&folder](int length) {
        return QString(length - folder.size() - 4, QLatin1Char('m')) + ".msg";
    };
    const QString fits = nameOfLength(100);
    const QString tooLong = nameOfLength(101);
    WriteFile(fits, MsgFileBytes(2, 80));
    WriteFile(tooLong, MsgFileBytes(2, 80));

    {
        // A count of 0 shows that the refusal came before the property dialog. The block ends
        // before the next AddEntry, which needs that dialog to stay open for its own answer.
        testing::DialogCloser closer(editor.get());
        for (QPushButton* button : {editor->butAdd, editor->butInsert}) {
            m_prompts.clear();
            RefusedAdd(tooLong, button);
            EXPECT_EQ(MessageTexts(), std::vector<QString>{kPathTooLong});
            EXPECT_EQ(closer.closed(), 0) << "no Message Property dialog";
            EXPECT_TRUE(editor->MsgFiles().empty());
            EXPECT_EQ(editor->TableRowCount(), 2);
        }
    }
    m_prompts.clear();
    ASSERT_TRUE(AddEntry(fits)->shown);
    // At exactly 100 characters there is nothing left to fill up, so the stored path equals the
    // plain one.
    EXPECT_EQ(editor->CurrentSchedule().Entries[0].MsgFile, (folder + fits).toStdString());

    // Replacing the path of an existing entry obeys the same limit as Add and Insert, and the
    // entry keeps its old path on refusal.
    m_prompts.ChooseNext(Path(tooLong));
    DoubleClickCell(1, 1);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{kPathTooLong});
    EXPECT_EQ(editor->CurrentSchedule().Entries[0].MsgFile, (folder + fits).toStdString());

    // The language is switched on while the editor is open, and no Reopen follows: the text of a
    // message is looked up when it is shown, unlike the captions, for which another test builds a
    // new editor.
    LanguageOn = true;
    WriteFile("langSetting.INI", "[Message]\r\nmsgPathLong=Pfad zu lang!\r\n");
    m_prompts.clear();
    m_prompts.ChooseNext(Path(tooLong));
    DoubleClickCell(1, 1);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"Pfad zu lang!"});
    EXPECT_EQ(editor->CurrentSchedule().Entries[0].MsgFile, (folder + fits).toStdString());
}

TEST_F(FrmScheduleTest, OneMessageFileNamedTwiceIsListedOnce) {
    NewSchedule();
    AddEntry("a.msg");
    AddEntry("a.msg", {true, "7", "Flip"});
    EXPECT_EQ(editor->TableRowCount(), 4);
    // The file list holds distinct files and the schedule holds entries, so the two sizes differ
    // here: one name against two entries with their own delays and features.
    EXPECT_EQ(editor->MsgFiles(), MsgFileList{EntryPath("a.msg")});
    const Schedule schedule = editor->CurrentSchedule();
    ASSERT_EQ(schedule.Entries.size(), 2u);
    EXPECT_EQ(schedule.Entries[1], MakeScheduleEntry(EntryPath("a.msg"), 7, "Flip"));
    EXPECT_EQ(editor->TableCellText(2, 2), " 7");
}

TEST_F(FrmScheduleTest, ACancelledPropertyDialogStillCountsTheFileTowardsTwentySix) {
    NewSchedule();
    // One file more than the limit. Each is a valid 2x80 message file, so that only the count of
    // different files can be the reason for a refusal.
    for (int i = 1; i <= 27; ++i) {
        WriteFile(QStringLiteral("m%1.msg").arg(i), MsgFileBytes(2, 80));
    }
    for (int i = 1; i <= 26; ++i) {
        // The file joins the list before the property dialog opens, and Cancel does not take it
        // out again. After 26 cancelled additions the list is full while the schedule still has no
        // entry.
        ASSERT_TRUE(AddEntry(QStringLiteral("m%1.msg").arg(i), kCancel)->shown) << i;
    }
    EXPECT_EQ(editor->MsgFiles().size(), 26u);
    EXPECT_EQ(editor->TableRowCount(), 2);
    EXPECT_TRUE(m_prompts.messages().empty());

    // Add and Insert word this refusal differently, so both are tried and the two texts are
    // compared separately.
    RefusedAdd("m27.msg", editor->butAdd);
    RefusedAdd("m27.msg", editor->butInsert);
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Cannot Exceed 26 different message file!",
                                                    "Cannot Exceed 26 different Message Files!"}));
    // A file already listed still goes in.
    EXPECT_TRUE(AddEntry("m3.msg")->shown);
    EXPECT_EQ(editor->TableRowCount(), 3);
}

TEST_F(FrmScheduleTest, InsertPutsTheEntryAboveTheSelectedRow) {
    NewSchedule();
    WriteFile("c.msg", MsgFileBytes(2, 80));
    AddEntry("a.msg");
    AddEntry("b.msg");
    AddEntry("c.msg");
    // Selects entry 2, b.msg, which is the place where Insert will put the new entry.
    ClickCell(2, 2);
    EXPECT_EQ(editor->SelectedRow(), 2);
    m_prompts.clear();
    ASSERT_TRUE(AddEntry("c.msg", {true, "5", ""}, editor->butInsert)->shown);
    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    EXPECT_EQ(m_prompts.fileDialogs()[0].title, "Add Message");
    // Insert offers schedule files as well and passes filter index 0, whereas Add has two filters
    // and index 1; only the title is shared.
    EXPECT_EQ(m_prompts.fileDialogs()[0].filter,
              "Message File(*.msg)|*.msg|Schedule File(*.sch)|*.sch|All|*.*");
    EXPECT_EQ(m_prompts.fileDialogs()[0].filterIndex, 0);

    const Schedule schedule = editor->CurrentSchedule();
    ASSERT_EQ(schedule.Entries.size(), 4u);
    EXPECT_EQ(schedule.Entries[0].MsgFile, EntryPath("a.msg"));
    EXPECT_EQ(schedule.Entries[1].MsgFile, EntryPath("c.msg"));
    EXPECT_EQ(schedule.Entries[1].DelaySeconds, 5);
    EXPECT_EQ(schedule.Entries[2].MsgFile, EntryPath("b.msg"));
    EXPECT_EQ(schedule.Entries[3].MsgFile, EntryPath("c.msg"));
    EXPECT_EQ(editor->TableCellText(2, 2), " 5");
    EXPECT_EQ(editor->SelectedRow(), 3) << "the former entry 2";

    // With the closing row selected Insert appends.
    editor->SelectTableRow(editor->TableRowCount() - 1);
    // Four entries make six rows, so the row selected above is row 5, the closing one. Afterwards
    // there are seven rows, and the selection is on row 6, the closing row again.
    AddEntry("b.msg", {}, editor->butInsert);
    EXPECT_EQ(editor->CurrentSchedule().Entries.back().MsgFile, EntryPath("b.msg"));
    EXPECT_EQ(editor->TableRowCount(), 7);
    EXPECT_EQ(editor->SelectedRow(), 6);
}

TEST_F(FrmScheduleTest, InsertIntoAnEmptyScheduleMakesTheFirstEntry) {
    NewSchedule();
    ASSERT_TRUE(AddEntry("a.msg", {}, editor->butInsert)->shown);
    EXPECT_EQ(editor->TableRowCount(), 3);
    EXPECT_EQ(editor->TableCellText(1, 1).toStdString(), EntryPath("a.msg"));
    EXPECT_EQ(editor->SelectedRow(), 2);
}

TEST_F(FrmScheduleTest, InsertAtTheBottomOfTheViewScrollsOneRow) {
    NewSchedule();
    for (int k = 1; k <= 11; ++k) {
        AddEntry("a.msg");
    }
    // With eleven entries the view starts at 11 - 9 = 2 and shows rows 2 to 11. The closing row,
    // 12, is hidden below it; both parts of the test build on this position.
    ASSERT_EQ(editor->FirstVisibleEntryRow(), 2);
    // Entry 11 is the last row in view: the view stays.
    editor->SelectTableRow(11);
    AddEntry("b.msg", {}, editor->butInsert);
    EXPECT_EQ(editor->FirstVisibleEntryRow(), 2);
    // The selection moves along with the entry that was pushed down: former entry 11 is now row
    // 12.
    EXPECT_EQ(editor->SelectedRow(), 12);

    // The closing row lies below the view: the view moves down one row.
    Click(editor->butDelete);
    ASSERT_EQ(editor->TableRowCount(), 13);
    // Sets the view back explicitly, because the deletion may have moved it. Rows 2 to 11 are
    // visible again, and row 12 is the closing row of eleven entries.
    editor->ScrollToEntryRow(2);
    editor->SelectTableRow(12);
    AddEntry("b.msg", {}, editor->butInsert);
    EXPECT_EQ(editor->FirstVisibleEntryRow(), 3);
    EXPECT_EQ(editor->SelectedRow(), 13);
}

TEST_F(FrmScheduleTest, DeleteRemovesTheSelectedEntryAndRebuildsTheFileList) {
    NewSchedule();
    AddEntry("a.msg");
    AddEntry("b.msg");
    // Clears the modified mark, so that a Delete on the closing row can be shown to leave it
    // clear.
    Click(editor->butSave);
    ASSERT_FALSE(editor->Modified());

    // The closing row: nothing to remove, nothing changed.
    editor->SelectTableRow(3);
    Click(editor->butDelete);
    EXPECT_EQ(editor->TableRowCount(), 4);
    EXPECT_FALSE(editor->Modified());

    editor->SelectTableRow(1);
    Click(editor->butDelete);
    EXPECT_EQ(editor->TableRowCount(), 3);
    EXPECT_EQ(editor->TableCellText(1, 0), " 1");
    EXPECT_EQ(editor->TableCellText(1, 1).toStdString(), EntryPath("b.msg"));
    // Delete collects the list again from the entries that remain, so a name disappears with its
    // last entry.
    EXPECT_EQ(editor->MsgFiles(), MsgFileList{EntryPath("b.msg")});
    // The selection keeps its row number, and what was entry 2 has moved up into it. The next
    // Delete therefore removes b.msg without a new selection.
    EXPECT_EQ(editor->SelectedRow(), 1);

    Click(editor->butDelete);
    EXPECT_EQ(editor->TableRowCount(), 2);
    EXPECT_EQ(editor->TableCellText(1, 0), "End");
    for (int column = 1; column <= 3; ++column) {
        EXPECT_EQ(editor->TableCellText(1, column), "") << column;
    }
    EXPECT_TRUE(editor->MsgFiles().empty());
}

TEST_F(FrmScheduleTest, DeleteKeepsTheViewWhileRowsRemainBelowIt) {
    NewSchedule();
    for (int k = 1; k <= 12; ++k) {
        AddEntry("a.msg");
    }
    ASSERT_EQ(editor->FirstVisibleEntryRow(), 3);
    // The steps build on each other: each one deletes an entry from the table the previous one
    // left behind, so their order cannot be changed.
    struct Step {
        int top;       // first visible row before
        int selected;  // row deleted
        int topAfter;
    };
    // 12 entries: rows below the view stay below it; then the view follows the
    // shrinking table up, and with fewer than 12 rows starts at row 1.
    const Step steps[] = {{1, 1, 1}, {3, 5, 2}, {2, 3, 1}};
    // Counting the closing row, 12 entries fill 13 rows below the heading. Deleting one leaves 12,
    // and a view from row 1 stays. The next deletion leaves 11, so the view can start at 11 - 9 =
    // 2 at most and moves up from 3. The last leaves 10, which fit completely from row 1.
    for (const Step& step : steps) {
        editor->ScrollToEntryRow(step.top);
        ASSERT_EQ(editor->FirstVisibleEntryRow(), step.top);
        editor->SelectTableRow(step.selected);
        Click(editor->butDelete);
        EXPECT_EQ(editor->FirstVisibleEntryRow(), step.topAfter) << step.selected;
        EXPECT_EQ(editor->SelectedRow(), step.selected);
    }
    EXPECT_EQ(editor->TableRowCount(), 11);
}

TEST_F(FrmScheduleTest, ClearEmptiesTheScheduleWithoutAsking) {
    NewSchedule();
    AddEntry("a.msg");
    AddEntry("b.msg");
    // Saves first, so that the mark found at the end can only come from Clear.
    Click(editor->butSave);
    m_prompts.clear();
    Click(editor->butClear);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(editor->TableRowCount(), 2);
    EXPECT_EQ(editor->TableCellText(1, 0), "End");
    EXPECT_TRUE(editor->MsgFiles().empty());
    EXPECT_TRUE(editor->CurrentSchedule().Entries.empty());
    EXPECT_EQ(editor->SelectedRow(), 1);
    EXPECT_TRUE(editor->Modified());
}

TEST_F(FrmScheduleTest, AClickSelectsTheRowUnmodifiedAndMovesTheFocusToAddUntilADoubleClick) {
    NewSchedule();
    AddEntry("a.msg");
    AddEntry("b.msg");
    Click(editor->butSave);
    ASSERT_FALSE(editor->Modified());
    ClickCell(2, 1);
    const QList<QTableWidgetSelectionRange> ranges = editor->GridSeqTable->selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    // These are the table widget's own numbers, counted from 0 without headers: row 1 is entry 2,
    // and columns 0 to 2 are path, delay and feature. One click in a single cell thus selects the
    // whole row.
    EXPECT_EQ(ranges[0].topRow(), 1);
    EXPECT_EQ(ranges[0].bottomRow(), 1);
    EXPECT_EQ(ranges[0].leftColumn(), 0);
    EXPECT_EQ(ranges[0].rightColumn(), 2);
    EXPECT_FALSE(editor->Modified()) << "a click changes nothing";
    EXPECT_TRUE(editor->butAdd->hasFocus());

    // A double-click on the closing row changes nothing, but later clicks keep the focus.
    m_prompts.clear();
    DoubleClickCell(3, 1);
    EXPECT_TRUE(m_prompts.fileDialogs().empty());
    // Puts the focus on the table by hand. Before the double-click, a click would have passed it
    // on to Add; now it has to stay.
    editor->GridSeqTable->setFocus();
    ClickCell(1, 2);
    EXPECT_TRUE(editor->GridSeqTable->hasFocus());
    EXPECT_EQ(editor->SelectedRow(), 1);
}

TEST_F(FrmScheduleTest, DoubleClickOnAPathTakesAnyExistingFile) {
    NewSchedule();
    AddEntry("a.msg");
    AddEntry("b.msg");
    WriteFile("other.txt", "not a message file");
    m_prompts.clear();
    // Add would refuse this file, as it is no message file. Replacing a path by double-click
    // checks the length of the path but not the format or dimension of the file.
    m_prompts.ChooseNext(Path("other.txt"));
    DoubleClickCell(2, 1);
    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    EXPECT_EQ(m_prompts.fileDialogs()[0].title, "Message File");
    EXPECT_EQ(m_prompts.fileDialogs()[0].filterIndex, 0);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(editor->CurrentSchedule().Entries[1].MsgFile, EntryPath("other.txt"));
    EXPECT_EQ(editor->TableCellText(2, 1).toStdString(), EntryPath("other.txt"));
    // The list of files is rebuilt only by Delete.
    EXPECT_EQ(editor->MsgFiles(), (MsgFileList{EntryPath("a.msg"), EntryPath("b.msg")}));

    // An empty name stands for a cancelled file dialog, which leaves the path as it was.
    m_prompts.ChooseNext(QString());
    DoubleClickCell(1, 1);
    EXPECT_EQ(editor->CurrentSchedule().Entries[0].MsgFile, EntryPath("a.msg"));

    // Nothing on the entry numbers.
    m_prompts.clear();
    // The entry numbers are the table's vertical header, a widget with a viewport of its own, so
    // the event goes there: 5 pixels from its left edge, at the height of entry 1.
    QTest::mouseDClick(editor->GridSeqTable->verticalHeader()->viewport(), Qt::LeftButton,
                       Qt::NoModifier, QPoint(5, CellRect(1, 1).center().y()));
    EXPECT_TRUE(m_prompts.fileDialogs().empty());
}

// The dialog starts from the entry's own delay and feature, so that OK alone
// changes nothing.
TEST_F(FrmScheduleTest, DoubleClickOnADelayOrFeatureStartsFromThatEntrysValues) {
    NewSchedule();
    AddEntry("a.msg", {true, "7", "Flip"});
    AddEntry("b.msg", {true, "3", "Fall"});
    // Arms the answer first, then opens the dialog by double-clicking the delay column. The
    // feature column opens the same dialog, as the second part shows.
    auto start = AnswerProperties({true, "9", "Slide"});
    DoubleClickCell(1, 2);
    ASSERT_TRUE(start->shown);
    EXPECT_EQ(start->delay, "7");
    EXPECT_EQ(start->feature, "Flip");
    const Schedule schedule = editor->CurrentSchedule();
    EXPECT_EQ(schedule.Entries[0], MakeScheduleEntry(EntryPath("a.msg"), 9, "Slide"));
    EXPECT_EQ(editor->TableCellText(1, 2), " 9");
    EXPECT_EQ(editor->TableCellText(1, 3), "Slide               ");

    // Empty texts keep what the dialog shows, so this is a plain OK. Entry 2 must come back as 3
    // and "Fall", not with entry 1's values or the defaults for new entries.
    start = AnswerProperties({true, "", ""});
    DoubleClickCell(2, 3);
    ASSERT_TRUE(start->shown);
    EXPECT_EQ(start->delay, "3");
    EXPECT_EQ(start->feature, "Fall");
    EXPECT_EQ(editor->CurrentSchedule().Entries[1],
              MakeScheduleEntry(EntryPath("b.msg"), 3, "Fall"));

    // Cancel leaves the entry.
    start = AnswerProperties({false, "44", "Shift"});
    DoubleClickCell(2, 3);
    ASSERT_TRUE(start->shown);
    EXPECT_EQ(editor->CurrentSchedule().Entries[1],
              MakeScheduleEntry(EntryPath("b.msg"), 3, "Fall"));
}

TEST_F(FrmScheduleTest, SaveWritesTheScheduleWithTheStartMoment) {
    NewSchedule();
    AddEntry("a.msg", {true, "5", "Wipe Left"});
    // The weekday is written as its index in the list: 2, Monday, becomes "Week = 2".
    editor->comboWeek->setCurrentIndex(2);
    // Blanks around the hour are dropped on writing, so " 8 " becomes "Hour =8".
    editor->txtHour->setText(" 8 ");
    editor->txtMin->setText("30");
    Click(editor->butSave);
    EXPECT_TRUE(m_prompts.messages().empty());
    // Compares the file byte for byte. The delay is written as "5" without the leading blank of
    // the table, the path is filled to 100 characters and the feature to 20, and each line ends in
    // CR LF.
    EXPECT_EQ(ReadFile("NEW.SCH"),
              "*** Pavrix Schedule File ***\r\nWeek = 2\r\nHour =8\r\n"
              "Min =30\r\nRow = 2\r\nCol = 80\r\nNo of Sequence = 1\r\n" +
                  EntryPath("a.msg") + "\r\n5\r\nWipe Left           \r\n");
    EXPECT_FALSE(editor->Modified());
}

// A refused save is no save: the mark and the name stay, and Exit still asks.
TEST_F(FrmScheduleTest, ATimeOutOfRangeWritesNothingAndKeepsModifiedAndTheName) {
    NewSchedule();
    AddEntry("a.msg");
    struct Case {
        const char* hour;
        const char* minute;
        const char* message;
    };
    // Above the range, below the range, and a wrong minute beside an hour that is allowed; "**"
    // stands for every time and is no error in either field.
    const Case cases[] = {
        {"25", "**", "Hour Format Wrong!"},
        {"-1", "0", "Hour Format Wrong!"},
        {"**", "75", "Minute Format Wrong!"},
    };
    for (const Case& c : cases) {
        m_prompts.clear();
        // Each round starts from one new entry, so Save is not stopped by an empty schedule and
        // the modified mark comes from this round's own changes.
        Click(editor->butClear);
        AddEntry("a.msg");
        m_prompts.clear();
        editor->txtHour->setText(c.hour);
        editor->txtMin->setText(c.minute);
        Click(editor->butSave);
        EXPECT_EQ(MessageTexts(), std::vector<QString>{c.message}) << c.hour << c.minute;
        EXPECT_FALSE(QFile::exists(Path("NEW.SCH")));
        EXPECT_TRUE(editor->Modified());
    }
    m_prompts.clear();
    // The fields still hold the last case, hour "**" and minute "75", so Save As fails for the
    // same reason and must not take over the name queued here.
    m_prompts.ChooseNext(Path("later.sch"));
    Click(editor->butSaveAs);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"Minute Format Wrong!"});
    EXPECT_FALSE(QFile::exists(Path("later.sch")));
    EXPECT_EQ(editor->lblFileName->text(), QDir::toNativeSeparators(Path("NEW.SCH")));
    EXPECT_TRUE(editor->Modified());

    m_prompts.clear();
    // Cancel keeps the editor open, which proves at the same time that the failed saves left the
    // modified mark set: without it Exit would close without a question.
    m_prompts.Answer(PromptAnswer::Cancel);
    Click(editor->butExit);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"File not saved. Save it now?"});
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(FrmScheduleTest, SaveAndSaveAsRefuseAnEmptySchedule) {
    NewSchedule();
    for (QPushButton* button : {editor->butSave, editor->butSaveAs}) {
        m_prompts.clear();
        Click(button);
        EXPECT_EQ(MessageTexts(), std::vector<QString>{"Empty schedule is not allowed!"});
        // The refusal of Save As comes before its file dialog, so no name needs to be queued.
        EXPECT_TRUE(m_prompts.fileDialogs().empty());
    }
    EXPECT_FALSE(QFile::exists(Path("NEW.SCH")));
}

TEST_F(FrmScheduleTest, SaveAsWritesUnderExactlyTheChosenName) {
    NewSchedule();
    AddEntry("a.msg");
    m_prompts.clear();
    m_prompts.ChooseNext(QString());
    Click(editor->butSaveAs);
    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    const FileDialogRequest& request = m_prompts.fileDialogs()[0];
    EXPECT_EQ(request.title, "Save As");
    EXPECT_EQ(request.directory, ProgramDir());
    EXPECT_EQ(request.filter, "All|*.*|Sch File(*.Sch)|*.Sch");
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(editor->lblFileName->text(), QDir::toNativeSeparators(Path("NEW.SCH")));

    // A name without an extension is used as it stands. Both spellings of the extension are
    // checked afterwards, since they can be two different files where the file system
    // distinguishes case.
    m_prompts.ChooseNext(Path("weekly"));
    Click(editor->butSaveAs);
    EXPECT_EQ(editor->lblFileName->text(), Path("weekly"));
    EXPECT_FALSE(editor->Modified());
    // The first 30 bytes are the complete header line: 28 characters and CR LF.
    EXPECT_EQ(ReadFile("weekly").substr(0, 30), "*** Pavrix Schedule File ***\r\n");
    EXPECT_FALSE(QFile::exists(Path("weekly.sch")));
    EXPECT_FALSE(QFile::exists(Path("weekly.Sch")));
}

// Cut to 100 characters the name would be another file, and replace it.
TEST_F(FrmScheduleTest, SaveAsWritesALongNameWhole) {
    NewSchedule();
    AddEntry("a.msg");
    const QString folder = m_dir.path() + '/';
    ASSERT_LT(folder.size(), 90);
    // Makes the whole path 120 characters long. With a folder of 60 the name has 60 letters, and
    // the first 100 characters of the path would name a file of 40 letters in the same folder.
    const QString name = QString(120 - folder.size(), QLatin1Char('n'));
    const QString cut = (folder + name).left(100);
    // Puts a file under the shortened name, so that a write going there by mistake would be
    // noticed from its content. The limit of 100 applies to paths inside entries, not to the
    // schedule's own name.
    WriteFile(cut.mid(folder.size()), "another file");
    m_prompts.ChooseNext(folder + name);
    Click(editor->butSaveAs);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(editor->lblFileName->text(), folder + name);
    EXPECT_EQ(ReadFile(name).substr(0, 30), "*** Pavrix Schedule File ***\r\n");
    EXPECT_EQ(ReadFile(cut.mid(folder.size())), "another file");
    EXPECT_FALSE(editor->Modified());
}

TEST_F(FrmScheduleTest, AFailedWriteIsToldAndKeepsModified) {
    NewSchedule();
    AddEntry("a.msg");
    Click(editor->butSave);
    const std::string old = ReadFile("NEW.SCH");
    // Makes the content in memory differ from the file. Otherwise the later comparison could not
    // tell a kept old file from a rewritten one.
    AddEntry("b.msg");
    m_prompts.clear();
    {
        // A schedule with any entry needs more than 100 bytes, as the padded path alone takes 100,
        // so this write cannot succeed. The limit ends with the block, before the file is read
        // back.
        testing::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        Click(editor->butSave);
    }
    EXPECT_EQ(ReadFile("NEW.SCH"), old);
    EXPECT_TRUE(editor->Modified());
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text,
              "Cannot write the file " + QDir::toNativeSeparators(Path("NEW.SCH")) + "!");

    // A missing folder at Save As: the editor keeps its file name.
    m_prompts.clear();
    m_prompts.ChooseNext(Path("none/x.sch"));
    Click(editor->butSaveAs);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"Path Not Valid!"});
    EXPECT_EQ(editor->lblFileName->text(), QDir::toNativeSeparators(Path("NEW.SCH")));
    EXPECT_TRUE(editor->Modified());

    // Yes at Exit with a write that fails keeps the editor open.
    m_prompts.clear();
    m_prompts.Answer(PromptAnswer::Yes);
    {
        testing::FileSizeLimit limit(100);
        Click(editor->butExit);
    }
    // The question and the report of the failed write. Yes alone does not close the editor; the
    // write has to succeed.
    EXPECT_EQ(m_prompts.messages().size(), 2u);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(ReadFile("NEW.SCH"), old);
}

TEST_F(FrmScheduleTest, OpenShowsTheFileAndKeepsTheWeekdaySpellings) {
    // Starts with 3x96, so that the labels show a change when the file of 2x80 is opened.
    NewSchedule(1);
    WriteFile("week.sch", SchFileBytes(3, Path("a.msg").toStdString(), "Hour = 7"));
    OpenFile("week.sch");
    EXPECT_TRUE(m_prompts.messages().empty());
    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    const FileDialogRequest& request = m_prompts.fileDialogs()[0];
    EXPECT_EQ(request.title, "Open");
    EXPECT_EQ(request.filter, "Message File(*.msg)|*.msg|Schedule File(*.sch)|*.sch|All|*.*");
    EXPECT_EQ(request.filterIndex, 2);

    EXPECT_EQ(editor->lblFileName->text(), Path("week.sch"));
    // After Open the dimension is shown with a leading blank, while New shows it without one.
    EXPECT_EQ(editor->lblRow->text(), " 2");
    EXPECT_EQ(editor->lblCol->text(), " 80");
    EXPECT_EQ(editor->comboWeek->currentIndex(), 3);
    EXPECT_EQ(editor->comboWeek->currentText(), "Tuesday");
    EXPECT_EQ(Weekdays()[4], "Wednesday");
    EXPECT_EQ(editor->txtHour->text(), " 7");
    EXPECT_EQ(editor->txtMin->text(), "30");
    EXPECT_EQ(editor->TableRowCount(), 5);
    EXPECT_EQ(editor->TableCellText(3, 2), " 3");
    EXPECT_EQ(editor->TableCellText(3, 3), "Flip                ");
    EXPECT_EQ(editor->MsgFiles(), MsgFileList{EntryPath("a.msg")});
    EXPECT_EQ(editor->SelectedRow(), 1);
    EXPECT_FALSE(editor->Modified());

    // The dimension of the labels decides what Add takes.
    AddEntry("b.msg");
    // b.msg is 2x80 and would not have fitted the 3x96 schedule that was started before, so its
    // acceptance shows that the opened file's dimension applies.
    EXPECT_EQ(editor->TableRowCount(), 6);
}

TEST_F(FrmScheduleTest, OpenOfABadFileKeepsEverything) {
    WriteFile("good.sch", SchFileBytes(2, Path("a.msg").toStdString(), "Hour =8"));
    OpenFile("good.sch");
    // Unsaved changes on top of the opened file. A failed Open that loaded the old values again,
    // or only part of the bad file, would alter these fields.
    editor->txtMin->setText("45");
    editor->comboWeek->setCurrentIndex(6);
    const Schedule before = editor->CurrentSchedule();
    // A foreign header in front of a valid schedule, a file without entries, a file cut short, and
    // a message file. In the third the heading takes 97 bytes and each entry 111, so the first
    // entry ends at byte 208, and 300 bytes stop inside the second entry's path although three are
    // announced.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"header.sch", "*** Pavrix Message File ***\r\n" + SchFileBytes(1, "a", "Hour =1")},
        {"none.sch", SchFileBytes(0, "a", "Hour =9")},
        {"short.sch", SchFileBytes(3, "a", "Hour =9").substr(0, 300)},
        {"message.msg", MsgFileBytes(2, 80)},
    };
    for (const auto& c : cases) {
        m_prompts.clear();
        WriteFile(c.name, c.bytes);
        OpenFile(c.name);
        EXPECT_EQ(MessageTexts(), std::vector<QString>{"Error in opening file!"}) << c.name;
        // The whole schedule is compared, so not even the fields read before the error was found
        // may reach the editor.
        EXPECT_EQ(editor->CurrentSchedule(), before) << c.name;
        EXPECT_EQ(editor->lblFileName->text(), Path("good.sch")) << c.name;
        EXPECT_EQ(editor->lblRow->text(), " 2");
        EXPECT_EQ(editor->TableRowCount(), 4) << c.name;
        EXPECT_EQ(editor->txtMin->text(), "45");
    }
    m_prompts.clear();
    m_prompts.ChooseNext(QString());
    Click(editor->butOpen);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(editor->CurrentSchedule(), before);
}

TEST_F(FrmScheduleTest, AFileOfTwentyEntriesOpensWholeAndAddRefuses) {
    WriteFile("long.sch", SchFileBytes(20, Path("a.msg").toStdString(), "Hour =**"));
    OpenFile("long.sch");
    // The limit of twelve applies to Add and Insert, not to Open: twenty entries plus the heading
    // and the closing row make 22 rows.
    EXPECT_EQ(editor->TableRowCount(), 22);
    EXPECT_EQ(editor->TableCellText(20, 0), " 20");
    EXPECT_EQ(editor->TableCellText(20, 2), " 20");
    EXPECT_EQ(editor->TableCellText(21, 0), "End");
    m_prompts.clear();
    Click(editor->butAdd);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"Schedule is full!"});
    EXPECT_EQ(editor->TableRowCount(), 22);
}

TEST_F(FrmScheduleTest, NewThenExitClosesWithoutAQuestion) {
    NewSchedule();
    Click(editor->butExit);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(FrmScheduleTest, ChangingTheStartMomentAsksAtExit) {
    NewSchedule();
    // Typed key by key rather than set by the program, so the modified mark is tested on the same
    // path that a user's input takes.
    QTest::keyClicks(editor->txtHour, "1");
    EXPECT_TRUE(editor->Modified());
    m_prompts.Answer(PromptAnswer::Cancel);
    Click(editor->butExit);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"File not saved. Save it now?"});
    EXPECT_TRUE(editor->isVisible());
}

// Enter after typing the hour must not reach a default button: New would
// start another schedule.
TEST_F(FrmScheduleTest, EnterInAFieldOrTheTableClicksNoButton) {
    NewSchedule();
    AddEntry("a.msg");
    m_prompts.clear();
    // Counts dialogs that open by surprise. Had Enter reached New, the Set Dimension dialog would
    // appear and the count would no longer be 0.
    testing::DialogCloser closer(editor.get());
    for (QWidget* control :
         {static_cast<QWidget*>(editor->txtHour), static_cast<QWidget*>(editor->txtMin),
          static_cast<QWidget*>(editor->comboWeek), static_cast<QWidget*>(editor->GridSeqTable)}) {
        control->setFocus();
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        QTest::keyClick(control, Qt::Key_Return);
        // The Enter key of the number pad is a key of its own, different from Return, so each
        // control gets both.
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(closer.closed(), 0) << control->objectName().toStdString();
        EXPECT_EQ(editor->CurrentSchedule().Entries.size(), 1u);
    }
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_TRUE(m_prompts.fileDialogs().empty());

    // A button with the focus still takes Enter.
    editor->butClear->setFocus();
    QTest::keyClick(editor->butClear, Qt::Key_Return);
    EXPECT_TRUE(editor->CurrentSchedule().Entries.empty());
}

// The ways in which the editor can meet unsaved changes. Exit, the window frame and Escape all end
// in closing, whereas Send leaves the editor open.
enum class Operation { Send, Exit, CloseByFrame, Escape };

struct PromptCase {
    Operation operation;
    PromptAnswer answer;
    bool empty;  // the schedule has no entries
    // Messages expected after the save question itself, in order; an empty list means that the
    // question was the only one.
    std::vector<const char*> messagesAfterPrompt;
    // Whether the operation is carried out after the answer: for Send the dialog opens, for the
    // others the editor closes.
    bool goesOn;
};

class SavePromptTest : public FrmScheduleTest, public ::testing::WithParamInterface<PromptCase> {};

// Send and Exit with unsaved changes ask first: Cancel stops, No goes on
// without writing, Yes writes and goes on; Yes with no entries stops.
TEST_P(SavePromptTest, AnswersDecideWritingAndGoingOn) {
    const PromptCase c = GetParam();
    NewSchedule();
    // Both branches leave the schedule modified, since Clear sets the mark even when there was
    // nothing to remove. New alone would not, and no question would follow.
    if (c.empty) {
        Click(editor->butClear);
    } else {
        AddEntry("a.msg");
    }
    ASSERT_TRUE(editor->Modified());
    m_prompts.clear();
    m_prompts.Answer(c.answer);

    bool sendShown = false;
    QStringList sendLabels;
    QString sent;
    std::string sentBytes;
    // The handler is armed only where the send dialog is expected. It may refer to the locals
    // above, because the click on Send returns only after the dialog has closed.
    if (c.operation == Operation::Send && c.goesOn) {
        AnswerNextModal<frmSendSch>([&](frmSendSch& dialog) {
            sendShown = true;
            sendLabels << testing::Control<QLabel>(dialog, "lblSchFileName")->text()
                       << testing::Control<QLabel>(dialog, "lblRow")->text()
                       << testing::Control<QLabel>(dialog, "lblCol")->text();
            // The file has to be read while the dialog is open: after No it is a temporary copy
            // that no longer exists once the click returns.
            sent = dialog.FileToSend();
            QFile file(sent);
            if (file.open(QIODevice::ReadOnly)) {
                sentBytes = file.readAll().toStdString();
            }
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butDone"), Qt::LeftButton);
        });
    }
    switch (c.operation) {
        case Operation::Send:
            Click(editor->butSend);
            break;
        case Operation::Exit:
            Click(editor->butExit);
            break;
        case Operation::CloseByFrame:
            editor->close();
            break;
        case Operation::Escape:
            // The key goes to the hour field, where it would be pressed in practice, and must get
            // from there to the dialog's own handling of Escape.
            QTest::keyClick(editor->txtHour, Qt::Key_Escape);
            break;
    }

    // Stops the test here if no question came, because the lines below take the first message and
    // everything after it.
    ASSERT_FALSE(m_prompts.messages().empty());
    const RecordedMessage& prompt = m_prompts.messages()[0];
    EXPECT_EQ(prompt.text, "File not saved. Save it now?");
    EXPECT_EQ(prompt.buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompt.icon, PromptIcon::Question);
    std::vector<QString> after;
    for (const char* text : c.messagesAfterPrompt) {
        after.emplace_back(text);
    }
    const std::vector<QString> texts = MessageTexts();
    EXPECT_EQ(std::vector<QString>(texts.begin() + 1, texts.end()), after);
    // The one combination that puts a file on disk. The mark, the name shown in the send dialog
    // and the survival of the sent file are derived from it.
    const bool written = c.answer == PromptAnswer::Yes && !c.empty;
    EXPECT_EQ(QFile::exists(Path("NEW.SCH")), written);
    // Only a write clears the mark: after No the file still differs.
    EXPECT_EQ(editor->Modified(), !written);
    if (c.operation == Operation::Send) {
        EXPECT_EQ(sendShown, c.goesOn);
        // After No the schedule goes as a copy, which is gone once the dialog has closed.
        if (c.goesOn) {
            const QString name = QDir::toNativeSeparators(Path("NEW.SCH"));
            EXPECT_EQ(sendLabels,
                      (QStringList{written ? name : "Unsaved content of " + name, "2", "80"}));
            EXPECT_EQ(sent == name, written);
            // The entry was never saved before the question, so finding it in the sent bytes
            // proves that No sends the current content, not an older file.
            EXPECT_NE(sentBytes.find(EntryPath("a.msg")), std::string::npos);
            EXPECT_EQ(QFile::exists(sent), written);
        }
        EXPECT_TRUE(editor->isVisible());
    } else {
        EXPECT_EQ(editor->isVisible(), !c.goesOn);
    }
}

// Send and Exit go through the three answers and through Yes on an empty schedule, where their
// messages differ. The frame and Escape take two cases each, one of them a closing that goes
// through, to show that they ask the same question as Exit.
INSTANTIATE_TEST_SUITE_P(
    SendExitAndClose, SavePromptTest,
    ::testing::Values(
        PromptCase{Operation::Send, PromptAnswer::Cancel, false, {}, false},
        PromptCase{Operation::Send, PromptAnswer::No, false, {}, true},
        PromptCase{Operation::Send, PromptAnswer::Yes, false, {}, true},
        PromptCase{
            Operation::Send, PromptAnswer::Yes, true, {"Cannot Save: Empty Schedule!"}, false},
        PromptCase{Operation::Exit, PromptAnswer::Cancel, false, {}, false},
        PromptCase{Operation::Exit, PromptAnswer::No, false, {}, true},
        PromptCase{Operation::Exit, PromptAnswer::Yes, false, {}, true},
        PromptCase{
            Operation::Exit, PromptAnswer::Yes, true, {"Empty schedule is not allowed!"}, false},
        PromptCase{Operation::CloseByFrame, PromptAnswer::Cancel, false, {}, false},
        PromptCase{Operation::CloseByFrame, PromptAnswer::No, true, {}, true},
        PromptCase{Operation::Escape, PromptAnswer::Cancel, false, {}, false},
        PromptCase{Operation::Escape, PromptAnswer::Yes, false, {}, true}));

TEST_F(FrmScheduleTest, SendRightAfterLoadOpensTheDialogWithoutAFile) {
    bool shown = false;
    // Starts with a text that the label will not have, so the empty result can only come from
    // reading the dialog.
    QString file = "unset";
    AnswerNextModal<frmSendSch>([&](frmSendSch& dialog) {
        shown = true;
        file = testing::Control<QLabel>(dialog, "lblSchFileName")->text();
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butDone"), Qt::LeftButton);
    });
    Click(editor->butSend);
    EXPECT_TRUE(shown);
    EXPECT_EQ(file, "");
    EXPECT_TRUE(m_prompts.messages().empty());
}

TEST_F(FrmScheduleTest, TheSecondLanguageNamesHeadingsMessagesAndTheDefaultFeature) {
    WriteFile("langSetting.INI",
              "[Message]\r\nmsgFull=Voll!\r\n"
              "[frmSchedule]\r\nfrmSchedule.Caption=Zeitplan\r\nTableTag2=Dauer\r\n"
              "DialogTitleAddMsg=Nachricht\r\n"
              "[frmDelay]\r\nListFeature.List(0)=Zeigen\r\nListFeature.List(1)=Kippen\r\n"
              "ListFeature.List(2)=Oeffnen\r\n");
    LanguageOn = true;
    // The captions and headings are set when the editor is built, so the one from SetUp has to be
    // replaced after the language is switched on.
    Reopen();
    EXPECT_EQ(editor->windowTitle(), "Zeitplan");
    // The language file has no text for this heading, so the built-in one remains; the
    // neighbouring heading is translated.
    EXPECT_EQ(editor->TableCellText(0, 1), "Message File");
    EXPECT_EQ(editor->TableCellText(0, 2), "Dauer");

    NewSchedule();
    const auto start = AddEntry("a.msg");
    ASSERT_TRUE(start->shown);
    // Appear, under its translated name.
    EXPECT_EQ(start->feature, "Zeigen");
    // The translated name is what the entry stores, filled to 20 characters like the built-in
    // names.
    EXPECT_EQ(editor->TableCellText(1, 3), "Zeigen              ");
    m_prompts.clear();
    AddEntry("b.msg", {}, editor->butInsert);
    EXPECT_EQ(m_prompts.fileDialogs()[0].title, "Nachricht");
    // Two entries exist already, so counting from 3 to 12 fills the schedule and the next Add is
    // refused.
    for (int k = 3; k <= 12; ++k) {
        AddEntry("a.msg");
    }
    m_prompts.clear();
    Click(editor->butAdd);
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, "Voll!");
    EXPECT_EQ(m_prompts.messages()[0].title, "Schedule") << "the title has no row of its own";
}

// Needs only the program folder: the test builds its own main window, and the editor comes from
// the button there.
class MainWindowScheduleButtonTest : public testing::ProgramDirTest {};

TEST_F(MainWindowScheduleButtonTest, OpensTheEditorModally) {
    frmMain window;
    window.show();
    bool opened = false;
    // Records whether the editor is modal and then leaves through Exit. Nothing has been changed
    // in it, so no save question comes up and the click on the main window's button can return.
    AnswerNextModal<frmSchedule>([&](frmSchedule& editor) {
        opened = editor.isModal();
        QTest::mouseClick(editor.butExit, Qt::LeftButton);
    });
    EXPECT_TRUE(window.butSchEdit->isEnabled());
    QTest::mouseClick(window.butSchEdit, Qt::LeftButton);
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace pavrix
