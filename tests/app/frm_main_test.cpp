/*
 * Opens the main window over settings and language files written beforehand, then reads its named
 * controls back to judge captions, pixel geometry, colours and prompts. Two free helpers check the
 * layout at whatever size the window has, so tests call them again after a resize. Where a dialog
 * is expected, a callback that inspects and closes it is armed before the action that opens it.
 * Loops that open one window per setting reset the shared state at the start of each pass. The
 * tests without the fixture start the built program as a separate process and judge its exit,
 * output and files.
 */
#include "app/frm_main.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/frm_displays.h"
#include "lang/lang_file.h"
#include "pages/frm_msg_editor.h"
#include "schedules/frm_schedule.h"
#include "scrolling/frm_shift_msg.h"
#include "tests/support/modal.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

// Listed from left to right: the index gives a button's place in the row, which the expected edges
// are computed from, so reordering the names breaks the geometry checks.
const char* const kButtonRow[5] = {"butMsgEdit", "butSchEdit", "butConfigEdit", "butCommand",
                                   "butEnd"};

// Throws instead of returning null, so a renamed control fails the one test with its name in the
// message and callers may dereference the result without a check.
template <class T>
T* Child(const QWidget& window, const char* name) {
    // The search covers nested children and matches the class as well as the name: a control of
    // another type under the same name counts as absent.
    T* control = window.findChild<T*>(QLatin1String(name));
    if (control == nullptr) {
        throw std::runtime_error(std::string("no control named ") + name);
    }
    return control;
}

// Asks for the common base class, so the tests hold whichever concrete kind of button the window
// uses.
QAbstractButton* Button(const QWidget& window, const char* name) {
    return Child<QAbstractButton>(window, name);
}

// The pixel edges of the button row for an outer width of W pixels: each
// button is 3 W - 20 twips wide, both edges rounded to whole pixels.
void ExpectButtonRowTiles(const QWidget& window) {
    // The width includes the window frame, if the platform draws one, because the row is sized
    // from the outer width and not from the client area.
    const int outer = window.frameGeometry().width();
    const double buttonTwips = 3.0 * outer - 20.0;
    int expectedLeft = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kButtonRow[i]);
        // Each edge is rounded from the running total, not summed from rounded widths, so errors
        // do not build up. At 15 twips to a pixel and an outer width of 600, a button is 1780
        // twips or 118.67 pixels, and the right edges fall at 119, 237, 356, 475 and 593.
        const int expectedRight = static_cast<int>(std::lround((i + 1) * buttonTwips / 15.0));
        const QRect geometry = Button(window, kButtonRow[i])->geometry();
        EXPECT_EQ(geometry.x(), expectedLeft);
        EXPECT_EQ(geometry.x() + geometry.width(), expectedRight);
        EXPECT_EQ(geometry.y(), 0);
        EXPECT_EQ(geometry.height(), 60);  // 900 twips
        // The next button has to start exactly where this one ends, which rules out both gaps and
        // overlaps.
        expectedLeft = expectedRight;
    }
}

// Each of the seven functions lies whole inside the window, uncovered, with
// room for its caption; so do the two labels.
void ExpectEveryCaptionWhole(const QWidget& window) {
    for (const char* name : {"butMsgEdit", "butSchEdit", "butConfigEdit", "butCommand", "butEnd",
                             "butShiftMsg", "butDisplays"}) {
        SCOPED_TRACE(name);
        const QAbstractButton* button = Button(window, name);
        const QRect geometry = button->geometry();
        EXPECT_TRUE(window.rect().contains(geometry)) << geometry.x() << "," << geometry.y();
        EXPECT_TRUE(button->isVisible());
        // childAt gives the topmost child at that point, so a label or another button lying over
        // the centre makes this fail even though the button counts as visible.
        EXPECT_EQ(window.childAt(geometry.center()), button);
        // The size hint is what the style asks for with the current caption and font, so the check
        // follows the fonts of the machine instead of fixed numbers.
        EXPECT_GE(geometry.width(), button->sizeHint().width());
        EXPECT_GE(geometry.height(), button->sizeHint().height());
    }
    for (const char* name : {"lblCompanyName", "lblCopyRight"}) {
        SCOPED_TRACE(name);
        const QLabel* label = Child<QLabel>(window, name);
        // Measured from the hint and not from the actual width, so a label whose text would run
        // past the right edge of the window is caught.
        EXPECT_GE(window.width(), label->x() + label->sizeHint().width());
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_TRUE(window.rect().contains(label->geometry().topLeft()));
        EXPECT_LE(label->y() + label->height(), window.height());
    }
}

// Adds to the program-folder fixture what the window tests share: opening a window, choosing a
// language and a set of translated captions.
class FrmMainTest : public testing::ProgramDirTest {
protected:
    // Settings and language files have to be in place before the call, as the tests expect their
    // effect in the window it returns. The caller owns the window. EXPECT is used because ASSERT
    // cannot leave a function that returns a value.
    std::unique_ptr<frmMain> Open() {
        auto window = std::make_unique<frmMain>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Writes a settings file holding the language number alone, replacing the need for each test
    // to know the section and key.
    void WriteLanguageSetting(int language) {
        WriteFile("pavrix.ini", "[Language]\r\nLanguage=" + std::to_string(language) + "\r\n");
    }

    // Every caption differs from its English one, so a test can tell from the text alone whether
    // the file was applied. It covers the five buttons of the row and both labels, but not
    // butShiftMsg or butDisplays.
    static constexpr std::string_view kLanguageFile =
        "[frmMain]\r\n"
        "butMsgEdit.Caption=Nachricht\r\n"
        "butSchEdit.Caption=Zeitplan\r\n"
        "butCommand.Caption=Befehl\r\n"
        "butConfigEdit.Caption=Einstellung\r\n"
        "butEnd.Caption=Ende\r\n"
        "lblCompanyName.Caption=Firma\r\n"
        "lblCopyRight.Caption=Rechte\r\n";
};

TEST_F(FrmMainTest, StartsInEnglishAtTheDesignedSizeWithoutSettingsFile) {
    const auto window = Open();

    EXPECT_EQ(window->objectName(), "frmMain");
    EXPECT_EQ(window->windowTitle(), "Pavrix V.M.2.41M");
    const struct {
        const char* name;
        const char* caption;
        const char* toolTip;
    } rows[] = {
        {"butMsgEdit", "Message", "Edit Page Message"},
        {"butSchEdit", "Schedule", "Edit Page Sequence"},
        {"butConfigEdit", "Config", "System Config"},
        {"butCommand", "Command", "LED Display Control Command"},
        {"butEnd", "Exit", "Exit"},
        {"butShiftMsg", "Scrolling Message", ""},
        {"butDisplays", "Displays", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Button(*window, row.name)->text(), row.caption);
        EXPECT_EQ(Button(*window, row.name)->toolTip(), row.toolTip);
    }
    // A global, so it also tells the rest of the program which language is in force; with no
    // settings file it has to stay off.
    EXPECT_FALSE(LanguageOn);

    // 4935 x 2295 twips, or wider where the captions need it: every function
    // can be seen and reached.
    EXPECT_EQ(window->size(), QSize(329, 153).expandedTo(window->minimumSize()));
    // At 329 pixels each button is 3 * 329 - 20 = 967 twips wide, so the first edges fall at 64
    // and 129.
    ExpectButtonRowTiles(*window);
    ExpectEveryCaptionWhole(*window);

    // Left 450, top 1470, 1935 x 735 twips: below the labels; the status
    // board's button as far from the right edge.
    EXPECT_EQ(Button(*window, "butShiftMsg")->geometry(), QRect(30, 98, 129, 49));
    // In a window 329 wide the left edge follows from the mirrored margin: 329 - 129 - 30 = 170.
    EXPECT_EQ(Button(*window, "butDisplays")->geometry(), QRect(170, 98, 129, 49));

    // The labels at left 45, tops 900 and 1140, 255 high, in white.
    const struct {
        const char* name;
        int top;
    } labels[] = {{"lblCompanyName", 60}, {"lblCopyRight", 76}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        const QLabel* control = Child<QLabel>(*window, label.name);
        // Divided by 15, the twips give left 3, tops 60 and 76 and a height of 17, so the first
        // label ends at 77, one pixel into the second.
        EXPECT_EQ(control->geometry().topLeft(), QPoint(3, label.top));
        EXPECT_EQ(control->height(), 17);
        EXPECT_EQ(control->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_FALSE(control->text().isEmpty());
    }

    // Dark blue shows below the labels.
    const QImage image = window->grab().toImage();
    // The sample lies just inside the bottom right corner, clear of the controls. Its position
    // comes from the image and not from the window, as a grab on a scaled screen has more pixels
    // than the window has units.
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(0, 0, 64));
    // Opening the window must not create a settings file with the defaults.
    EXPECT_FALSE(QFile::exists(Path("pavrix.ini")));
}

TEST_F(FrmMainTest, LanguageTwoWidensTheWindowAndLocalisesItsCaptions) {
    // Only the value 2 turns the language file on, and both files have to exist before the window
    // opens.
    WriteLanguageSetting(2);
    WriteFile("langSetting.INI", kLanguageFile);
    const auto window = Open();

    EXPECT_TRUE(LanguageOn);
    EXPECT_EQ(Button(*window, "butMsgEdit")->text(), "Nachricht");
    EXPECT_EQ(Button(*window, "butSchEdit")->text(), "Zeitplan");
    EXPECT_EQ(Button(*window, "butConfigEdit")->text(), "Einstellung");
    EXPECT_EQ(Button(*window, "butCommand")->text(), "Befehl");
    EXPECT_EQ(Button(*window, "butEnd")->text(), "Ende");
    EXPECT_EQ(Child<QLabel>(*window, "lblCompanyName")->text(), "Firma");
    EXPECT_EQ(Child<QLabel>(*window, "lblCopyRight")->text(), "Rechte");
    // The title stays as it is in English; the language file above holds no entry for it.
    EXPECT_EQ(window->windowTitle(), "Pavrix V.M.2.41M");

    // 9000 twips outside, each button 1780 twips.
    EXPECT_EQ(window->frameGeometry().width(), 600);
    EXPECT_EQ(window->height(), 153);
    ExpectEveryCaptionWhole(*window);
    // Rounded multiples of 1780 / 15 = 118.67: the widths alternate between 118 and 119 because
    // each is the difference of two rounded edges.
    const int lefts[5] = {0, 119, 237, 356, 475};
    const int widths[5] = {119, 118, 119, 119, 118};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kButtonRow[i]);
        const QRect geometry = Button(*window, kButtonRow[i])->geometry();
        EXPECT_EQ(geometry.x(), lefts[i]);
        EXPECT_EQ(geometry.width(), widths[i]);
    }
}

// A FIFO would hold the start for ever, waiting for a writer: it is refused
// at once and said, and the window starts with the defaults, in English.
TEST_F(FrmMainTest, ASettingsOrLanguageFileThatIsNoFileIsSaid) {
    const QString settings = Path("pavrix.ini");
    // mkfifo is a system call that takes the path as bytes, hence encodeName, which applies the
    // encoding Qt uses for file names.
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0644), 0);
    // The result is not kept, so the window is destroyed at the end of this statement; the prompt
    // it raised stays recorded for the checks below.
    Open();
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, "Cannot read the settings file " +
                                                QDir::toNativeSeparators(settings) +
                                                ": it is not a regular file.");
    EXPECT_EQ(m_prompts.messages()[0].icon, PromptIcon::Warning);
    EXPECT_FALSE(LanguageOn);

    // The FIFO has to go before a regular settings file can take its name, and the prompts are
    // cleared so that the count of one below belongs to the language file alone.
    QFile::remove(settings);
    m_prompts.clear();
    WriteLanguageSetting(2);
    const QString language = Path("langSetting.INI");
    ASSERT_EQ(::mkfifo(QFile::encodeName(language).constData(), 0644), 0);
    const auto window = Open();
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, "Cannot read the language file " +
                                                QDir::toNativeSeparators(language) +
                                                ": it is not a regular file.");
    // Language 2 was asked for, but without readable captions the window keeps the English ones.
    EXPECT_EQ(Button(*window, "butEnd")->text(), "Exit");
}

TEST_F(FrmMainTest, LanguageOtherThanTwoKeepsEnglishAndTheDesignedWidth) {
    WriteFile("langSetting.INI", kLanguageFile);
    // 12 contains the digit 2 and 0 is a bare default, so the value has to be compared as a whole
    // number and not by a digit in it.
    for (const int language : {1, 3, 0, 12}) {
        SCOPED_TRACE(language);
        // The language switch is global and outlives a window, so without the reset one pass could
        // colour the next.
        testing::ResetSharedState();
        WriteLanguageSetting(language);
        const auto window = Open();
        EXPECT_FALSE(LanguageOn);
        EXPECT_EQ(Button(*window, "butMsgEdit")->text(), "Message");
        EXPECT_EQ(Button(*window, "butEnd")->text(), "Exit");
        // The English text is not pinned here; it is enough that the translated one is not shown.
        EXPECT_NE(Child<QLabel>(*window, "lblCopyRight")->text(), "Rechte");
        EXPECT_EQ(window->width(), std::max(329, window->minimumWidth()));
    }
}

TEST_F(FrmMainTest, ButtonsTileEveryWidthFromTheMinimumOn) {
    const auto window = Open();
    const int least = window->minimumWidth();
    // One more pixel outside adds 3 twips, or 0.2 pixel, to each button, so neighbouring and
    // uneven widths exercise different roundings of the edges.
    for (const int width : {least, least + 1, least + 73, 777, 1234}) {
        SCOPED_TRACE(width);
        window->resize(width, 200);
        // Lets pending layout and resize events run, so that the geometry read below belongs to
        // the new size.
        QCoreApplication::processEvents();
        ASSERT_EQ(window->width(), width);
        ExpectButtonRowTiles(*window);
        ExpectEveryCaptionWhole(*window);
    }
    // Taken at the last size of the loop, 1234 by 200, then compared at 1000 by 300: the lower
    // controls must not move with either dimension.
    const QRect labelBefore = Child<QLabel>(*window, "lblCopyRight")->geometry();
    window->resize(1000, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(Button(*window, "butShiftMsg")->geometry(), QRect(30, 98, 129, 49));
    EXPECT_EQ(Child<QLabel>(*window, "lblCopyRight")->geometry(), labelBefore);
}

// The window cannot be made smaller than its captions need, also when the
// language file gives longer ones; it opens at least that large.
TEST_F(FrmMainTest, DisplaysOpensTheStatusBoardOfTheConfiguredDisplays) {
    // The two IDs are not adjacent, so two rows show that the board lists configured displays and
    // not every number up to the highest.
    WriteFile("pavrix.ini", "[Dimension Config]\r\nID001=2x080,Mono\r\nID009=1x096,Tri\r\n");
    const auto window = Open();
    // Starts at a count no board can have, so a dialog that never opened fails the check instead
    // of passing by chance.
    int rows = -1;
    bool modal = false;
    // Armed before the click, because the checks right after the click rely on the callback having
    // run by then. The callback has to close the board itself.
    testing::AnswerNextModal<frmDisplays>([&](frmDisplays& board) {
        rows = board.board().rowCount();
        modal = board.isModal();
        board.close();
    });
    QTest::mouseClick(Button(*window, "butDisplays"), Qt::LeftButton);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(modal);
}

// The files of the command line open one after another, each in its editor,
// as a double-click in a file manager gives them.
TEST_F(FrmMainTest, CommandLineFilesOpenEachInItsEditorInTurn) {
    WriteFile("NEWS.MSG",
              "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01>HELLO\r\n"
              "<L02>WORLD\r\n");
    WriteFile("ticker.Srl", "*** Pavrix Shift Message File ***\r\n<SA><CA>OPEN TODAY\r\n");
    // The page entry has fixed-width fields: the path is padded with blanks to 100 characters and
    // the effect to 20, as 6 letters and 14 blanks. The path of the test folder must therefore not
    // exceed 100 characters, or the padding count would go below zero.
    WriteFile("week.sch",
              "*** Pavrix Schedule File ***\r\nWeek = 2\r\nHour =8\r\nMin =30\r\n"
              "Row = 2\r\nCol = 80\r\nNo of Sequence = 1\r\n" +
                  Path("NEWS.MSG").toStdString() + std::string(100 - Path("NEWS.MSG").size(), ' ') +
                  "\r\n5\r\n" + "Appear" + std::string(14, ' ') + "\r\n");
    const auto window = Open();
    std::vector<QString> shown;
    const auto fileOf = [](QWidget& editor) {
        return Child<QLabel>(editor, "lblFileName")->text();
    };
    // Each callback arms the next one before it closes its own editor, so the following editor
    // finds its answer ready when it opens. Arming all three from outside would not tie them to
    // this order.
    testing::AnswerNextModal<frmMsgEditor>([&](frmMsgEditor& editor) {
        shown.push_back("message " + fileOf(editor));
        testing::AnswerNextModal<frmSchedule>([&](frmSchedule& next) {
            shown.push_back("schedule " + fileOf(next));
            testing::AnswerNextModal<frmShiftMsg>([&](frmShiftMsg& last) {
                shown.push_back("scrolling " + fileOf(last));
                last.close();
            });
            next.close();
        });
        editor.close();
    });
    window->OpenDocuments({{DocumentKind::Message, Path("NEWS.MSG")},
                           {DocumentKind::Schedule, Path("week.sch")},
                           {DocumentKind::Scrolling, Path("ticker.Srl")}});
    // One comparison covers number, order and kind: an editor that did not open leaves the list
    // short, and a swapped one changes the prefix.
    EXPECT_EQ(shown,
              (std::vector<QString>{"message " + Path("NEWS.MSG"), "schedule " + Path("week.sch"),
                                    "scrolling " + Path("ticker.Srl")}));
    EXPECT_TRUE(m_prompts.messages().empty());
}

TEST_F(FrmMainTest, AtItsMinimumSizeNoCaptionIsCut) {
    for (const bool longCaptions : {false, true}) {
        SCOPED_TRACE(longCaptions);
        testing::ResetSharedState();
        if (longCaptions) {
            WriteLanguageSetting(2);
            // The row's buttons share one width, so a single long caption raises the minimum of
            // the whole row; the long label does the same through its right edge.
            WriteFile("langSetting.INI",
                      "[frmMain]\r\nbutCommand.Caption=Steuerbefehle an die Anzeige\r\n"
                      "lblCopyRight.Caption=Alle Rechte vorbehalten: Pavrix Anzeigesysteme "
                      "GmbH und Partner\r\n");
        }
        const auto window = Open();
        ExpectEveryCaptionWhole(*window);
        ExpectButtonRowTiles(*window);
        // Qt holds a resize to the minimum size, so asking for 1 by 1 yields exactly the smallest
        // window a user could drag it to.
        window->resize(1, 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->size(), window->minimumSize());
        EXPECT_GE(window->height(), 153);
        ExpectEveryCaptionWhole(*window);
        ExpectButtonRowTiles(*window);
    }
}

// Runs the application's event loop until butEnd is clicked; 1 if it never ends.
int ClickExitInRunningLoop(const QWidget& window) {
    // Ends the loop with code 1 after five seconds, so a button that does nothing fails the test
    // instead of hanging it. Being local, the timer is gone once the function returns.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    fallback.start(5000);
    // A zero timer fires only once the loop is running. A click made before exec would be lost,
    // because leaving a loop that has not started has no effect.
    QTimer::singleShot(0,
                       [&window] { QTest::mouseClick(Button(window, "butEnd"), Qt::LeftButton); });
    return QCoreApplication::exec();
}

TEST_F(FrmMainTest, ExitEndsTheEventLoopAndWritesNothing) {
    const std::string settings =
        "; hand-edited\r\n[Language]\r\nLanguage=1\r\n[Communication]\r\nComPort=3\r\n";
    // The pass without settings has to come first, as it expects an empty folder and the other
    // pass leaves its file there.
    for (const bool withSettings : {false, true}) {
        SCOPED_TRACE(withSettings);
        testing::ResetSharedState();
        if (withSettings) {
            WriteFile("pavrix.ini", settings);
        }
        const auto window = Open();
        EXPECT_EQ(ClickExitInRunningLoop(*window), 0);
        EXPECT_TRUE(m_prompts.messages().empty());
        if (withSettings) {
            // Compared byte for byte, so the comment line and the section this test does not use
            // must survive as well.
            EXPECT_EQ(ReadFile("pavrix.ini"), settings);
        } else {
            EXPECT_FALSE(QFile::exists(Path("pavrix.ini")));
        }
        // Counts the files to catch any other one written on exit, such as a log.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), withSettings ? 1 : 0);
    }
}

// Read before any window exists: a platform plug-in that cannot load would
// end the program if it made one.
TEST(FrmMainProgram, HelpVersionAndBadArgumentsNeedNoDisplay) {
    const struct {
        QStringList arguments;
        int exitCode;
        const char* output;
        const char* errors;
    } cases[] = {
        {{"--help"}, 0, "Usage: pavrix [OPTION]... [FILE]...\n", ""},
        {{"--version"}, 0, "pavrix " PAVRIX_VERSION "\n", ""},
        {{"--frobnicate"}, 2, "", "pavrix: unknown option --frobnicate\n\nUsage: pavrix"},
        {{"notes.txt"}, 2, "", "pavrix: notes.txt is no message (.msg)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "no-such-platform");
        process.setProcessEnvironment(environment);
        // The arguments go over as a list, with no shell between, so each reaches the program
        // exactly as written.
        process.start(PAVRIX_BIN_DIR "/pavrix", c.arguments);
        ASSERT_TRUE(process.waitForFinished(10000)) << process.errorString().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const std::string output = process.readAllStandardOutput().toStdString();
        const std::string errors = process.readAllStandardError().toStdString();
        // rfind with position 0 tests for a prefix. An empty prefix matches any text, so the two
        // emptiness checks below are what prove that a stream stayed silent.
        EXPECT_EQ(output.rfind(c.output, 0), 0u) << output;
        EXPECT_EQ(errors.rfind(c.errors, 0), 0u) << errors;
        EXPECT_EQ(output.empty(), c.exitCode != 0);
        EXPECT_EQ(errors.empty(), c.exitCode == 0);
    }
}

TEST(FrmMainProgram, StartsFromItsOwnFolderAndKeepsRunning) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath("pavrix");
    ASSERT_TRUE(QFile::copy(PAVRIX_BIN_DIR "/pavrix", program));
    const QByteArray settings = "[Language]\r\nLanguage=2\r\n";
    {
        // The block closes the file, and so flushes it, before the program starts and reads it.
        QFile file(folder.filePath("pavrix.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    // A directory other than the program's own, so that a path resolved against the current
    // directory would not lead to the settings beside the program.
    process.setWorkingDirectory(QDir::tempPath());
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(5000)) << process.errorString().toStdString();

    // False means the second ran out with the process still alive, which is the outcome wanted
    // here; the error text is printed only if it ended early.
    EXPECT_FALSE(process.waitForFinished(1000)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);

    process.terminate();
    // Falls back to kill so that no process outlives the test and its temporary folder.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    QFile file(folder.filePath("pavrix.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), settings);
}

TEST_F(FrmMainTest, TheButtonsShowTheirIconsAtOneSize) {
    // A style that has some icons only small would draw those smaller, with
    // their captions higher.
    const auto window = Open();
    for (const char* name : {"butMsgEdit", "butSchEdit", "butConfigEdit", "butCommand", "butEnd"}) {
        const QAbstractButton* button = Button(*window, name);
        // QIcon hands out a smaller pixmap when it has no larger one and does not scale it up, so
        // equal sizes show that the icon exists at the full size.
        EXPECT_EQ(button->icon().pixmap(button->iconSize()).size(), button->iconSize()) << name;
    }
}

}  // namespace
}  // namespace pavrix
