// What a screen reader hears for every control of every window: the caption
// a sighted operator reads beside it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_displays.h"
#include "app/frm_main.h"
#include "core/frm_config.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/link_factory.h"
#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "pages/frm_send_msg.h"
#include "platform/qt_accessible_names.h"
#include "schedules/frm_delay.h"
#include "schedules/frm_schedule.h"
#include "schedules/frm_send_sch.h"
#include "scrolling/frm_send_shift.h"
#include "scrolling/frm_shift_msg.h"
#include "tests/support/shared_state.h"
#include "transfer/frm_command.h"
#include "transfer/frm_page.h"

namespace pavrix {
namespace {

// A control by its object name, and the exact name expected for it.
struct Named {
    const char* control;
    const char* name;
};

// `open` makes a new window at each call, so no test sees what another did to a window.
struct WindowNames {
    const char* window;
    std::function<std::unique_ptr<QWidget>()> open;
    std::vector<Named> names;
};

// An editor's file buttons, then the controls of its own.
std::vector<Named> EditorNames(std::initializer_list<Named> own) {
    // The six buttons shared by the editors come first, so a change to one of their captions is
    // made here once for all editor rows.
    std::vector<Named> names = {{"butNew", "New"},        {"butOpen", "Open"}, {"butSave", "Save"},
                                {"butSaveAs", "Save As"}, {"butSend", "Send"}, {"butExit", "Exit"}};
    names.insert(names.end(), own);
    return names;
}

// Chooses at compile time how a window is made: one that can be built from a LinkFactory gets one,
// the others are built without arguments. The settings are read when the returned function is
// called, not when the table is built, so a test can prepare them first.
template <class T>
std::function<std::unique_ptr<QWidget>()> Opens() {
    return [] {
        if constexpr (std::is_constructible_v<T, LinkFactory>) {
            return std::make_unique<T>(LinkFactory::FromSettings());
        } else {
            return std::make_unique<T>();
        }
    };
}

// The name a screen reader is given. A combo box on this desktop reports its
// current entry as its name and its label through the labelled-by relation;
// what it is named after is its accessible name.
QString SpokenName(QWidget& control) {
    if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        return combo->accessibleName();
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    // A control without an accessible interface yields an empty name, which fails the comparison
    // or the check for blanks instead of crashing the test.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The table of windows shared by the tests. It is built once, at the first call, and holds
// functions rather than widgets, so no window exists until a test opens it. The names are the
// captions without the language file. A row need not list all the controls of its window: those
// left out are still covered by the test for unnamed controls, as long as Tab reaches them.
const std::vector<WindowNames>& Windows() {
    static const std::vector<WindowNames> windows = {
        {"frmMain",
         Opens<frmMain>(),
         {{"butMsgEdit", "Message"},
          {"butSchEdit", "Schedule"},
          {"butConfigEdit", "Config"},
          {"butCommand", "Command"},
          {"butEnd", "Exit"},
          {"butShiftMsg", "Scrolling Message"},
          {"butDisplays", "Displays"}}},
        {"frmDisplays",
         Opens<frmDisplays>(),
         {{"GridDisplays", "Displays"},
          {"butRefresh", "Refresh"},
          {"chkAutoRefresh", "Refresh every"},
          {"txtRefreshSeconds", "Refresh every (seconds)"},
          {"butTransferLog", "Transfer Log"},
          {"butPoll", "Poll"},
          {"butSetClock", "Set Clock"},
          {"butRunPage", "Run Page"},
          {"butDeletePage", "Delete Page"},
          {"butDeleteAll", "Delete All"},
          {"butSendMsg", "Send Message File"},
          {"butSendSch", "Send Schedule"},
          {"butSendShift", "Send Scrolling Message"},
          {"butCancel", "Cancel"},
          {"butDone", "Done"}}},
        {"frmConfig",
         Opens<frmConfig>(),
         {{"optRS232", "RS-232 Serial Port"},
          {"optTCPIP", "TCP/IP Network"},
          {"ListComPort", "Serial Port"},
          {"opt9600", "9600"},
          {"ListSerialDevices", "Serial devices"},
          {"txtIPAddress", "IP Address"},
          {"txtIPPortNo", "IP PortNo"},
          {"txtID", "ID number"},
          {"txtRow", "No. of Row"},
          {"txtcol", "No. of dot-column"},
          {"ComboColorType", "Color Type"},
          {"butAdd", "Add >>"},
          {"butRemove", "Remove"},
          {"List1", "Displays"},
          {"butOK", "OK"},
          {"butCancel", "Cancel"}}},
        {"frmCommand",
         Opens<frmCommand>(),
         {{"ComboID", "ID Number"},
          {"ListCommand", "Commands"},
          {"butSend", "Send"},
          {"butDone", "Done"}}},
        {"frmPage",
         Opens<frmPage>(),
         {{"txtPage", "Input Page No."}, {"butOk", "OK"}, {"butCancel", "Cancel"}}},
        {"frmDimension",
         Opens<frmDimension>(),
         {{"List1", "Available Dimension"}, {"butOK", "OK"}, {"butCancel", "Cancel"}}},
        {"frmMsgEditor", Opens<frmMsgEditor>(),
         EditorNames({{"ComboColor", "Color"},
                      {"ComboSize", "Size"},
                      {"chkBlink", "Blinking"},
                      {"ComboGraphic", "Graphic"},
                      {"cmdAddDate", "Add Date"},
                      {"cmdAddTime", "Add Time"},
                      {"Command3", "<<"},
                      {"Command4", ">>"},
                      {"Picture1_1", "Line 1"},
                      {"Picture1_7", "Line 7"},
                      {"Picture1_12", "Line 12"}})},
        {"frmSendMsg",
         Opens<frmSendMsg>(),
         {{"butBrowse", "Browse"},
          {"ComboID", "ID Number"},
          {"txtPage", "Page"},
          {"butSend", "Send"},
          {"butDone", "Done"}}},
        {"frmSchedule", Opens<frmSchedule>(),
         EditorNames({{"comboWeek", "Weekday"},
                      {"txtHour", "Hour"},
                      {"txtMin", "Minute"},
                      {"GridSeqTable", "Schedule Table"},
                      {"butAdd", "Add"},
                      {"butInsert", "Insert"},
                      {"butDelete", "Delete"},
                      {"butClear", "Clear"}})},
        {"frmDelay",
         Opens<frmDelay>(),
         {{"txtDelay", "Delay Time in Seconds (1-99)"},
          {"ListFeature", "Display Feature"},
          {"butOK", "OK"},
          {"butCancel", "Cancel"}}},
        {"frmSendSch",
         Opens<frmSendSch>(),
         {{"butBrowse", "Browse"},
          {"ComboSchID", "ID Number"},
          {"txtSchNo", "Schedule No."},
          {"butSend", "Send"},
          {"butDone", "Done"}}},
        {"frmShiftMsg", Opens<frmShiftMsg>(),
         EditorNames({{"ComboColor", "Color"},
                      {"ComboSize", "Size"},
                      {"chkBlink", "Blinking"},
                      {"Picture1", "Line 1"}})},
        {"frmSendShift",
         Opens<frmSendShift>(),
         {{"butBrowse", "Browse"},
          {"ComboID", "ID Number"},
          {"txtLine", "Line"},
          {"butSend", "Send"},
          {"butDone", "Done"}}},
    };
    return windows;
}

// Every control the operator can reach with Tab, but the parts of a
// composite control (a combo box's list, a view's scroll bars).
std::vector<QWidget*> ReachableControls(QWidget& window) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // findChildren goes down through all levels and also returns the contents of separate
        // windows owned by this one, such as popups; comparing window() leaves those out. Labels
        // are skipped even if they take the focus, as they are captions themselves.
        if ((widget->focusPolicy() & Qt::TabFocus) == 0 || widget->window() != &window ||
            qobject_cast<QLabel*>(widget) != nullptr) {
            continue;
        }
        bool part = false;
        // Climbs from the parent up to the window, which is not looked at itself. Any container on
        // the way that takes Tab makes this widget a part of it: the line edit inside an editable
        // combo box is skipped, and the combo box stands for both.
        for (QWidget* outer = widget->parentWidget(); outer != &window && outer != nullptr;
             outer = outer->parentWidget()) {
            part = part || (outer->focusPolicy() & Qt::TabFocus) != 0;
        }
        if (!part) {
            controls.push_back(widget);
        }
    }
    return controls;
}

class AccessibleNamesTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // Set after the base class has done its own setup and before a window is opened, so the
        // windows are built with an entry at index 1 of the table.
        DisplayTable[1] = {2, 80, 1, "127.0.0.1:80"};
    }
};

// Compares each listed control with its expected name, in a window opened afresh for the row.
TEST_F(AccessibleNamesTest, EveryControlIsNamedAfterItsCaption) {
    for (const WindowNames& window : Windows()) {
        // Adds the window's name to the failures below, since object names such as butSend and
        // butCancel occur in several windows.
        SCOPED_TRACE(window.window);
        const std::unique_ptr<QWidget> shown = window.open();
        for (const Named& named : window.names) {
            QWidget* control = shown->findChild<QWidget*>(QLatin1String(named.control));
            // A missing control ends the test here, because the next line dereferences the
            // pointer. A wrong name only marks a failure, so one run lists all the wrong names up
            // to that point.
            ASSERT_NE(control, nullptr) << named.control;
            EXPECT_EQ(SpokenName(*control).toStdString(), named.name) << named.control;
        }
    }
}

// Goes by what Tab reaches rather than by the table, so a control added to a listed window is
// checked without a new row.
TEST_F(AccessibleNamesTest, NoReachableControlIsLeftUnnamed) {
    for (const WindowNames& window : Windows()) {
        SCOPED_TRACE(window.window);
        const std::unique_ptr<QWidget> shown = window.open();
        const std::vector<QWidget*> controls = ReachableControls(*shown);
        // Keeps the test from passing on an empty list, where the loop below would check nothing.
        // Half is enough, as the table may name controls that Tab does not reach; the division
        // rounds down, so the 7 names of frmMain ask for at least 3 controls.
        EXPECT_GE(controls.size(), window.names.size() / 2);
        for (QWidget* control : controls) {
            // Trimmed, because a name made of blanks tells a listener no more than an empty one.
            // The message gives the class as well, since a control without a name may lack an
            // object name too.
            EXPECT_FALSE(SpokenName(*control).trimmed().isEmpty())
                << control->objectName().toStdString() << " (" << control->metaObject()->className()
                << ")";
        }
    }
}

// With the second language on, a control is named after its label's caption
// in that language.
TEST_F(AccessibleNamesTest, NamesFollowTheLanguageFile) {
    QFile example(QStringLiteral(PAVRIX_EXAMPLES "/langSetting.INI"));
    // Without the example file the captions would have nothing to come from, so the test ends
    // here.
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    WriteFile(QStringLiteral("langSetting.INI"), example.readAll().toStdString());
    WriteFile(QStringLiteral("pavrix.ini"), "[Language]\r\nLanguage=2\r\n");
    // The two files and this switch have to be in place before a window is opened below, as the
    // windows are expected to come up with the translated captions.
    LanguageOn = true;
    // The cases cover both ways through SpokenName: combo boxes, read by their accessible name,
    // and edits and a button, read through the accessible interface.
    const struct {
        const char* window;
        const char* control;
        const char* name;
    } cases[] = {
        {"frmConfig", "txtIPAddress", "IP-Adresse"},   {"frmConfig", "ComboColorType", "Farbtyp"},
        {"frmPage", "txtPage", "Seiten-Nr. eingeben"}, {"frmMsgEditor", "ComboColor", "Farbe"},
        {"frmMain", "butMsgEdit", "Meldung"},
    };
    for (const auto& named : cases) {
        SCOPED_TRACE(named.control);
        for (const WindowNames& window : Windows()) {
            // The window is found by its name in Windows(), and only a matching row is opened and
            // checked, so a new case must spell the name as it stands there.
            if (std::string(window.window) != named.window) {
                continue;
            }
            const std::unique_ptr<QWidget> shown = window.open();
            QWidget* control = shown->findChild<QWidget*>(QLatin1String(named.control));
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(SpokenName(*control).toStdString(), named.name);
        }
    }
}

// Works on plain strings and opens no window, so it needs no fixture.
TEST(NameFromCaption, DropsMnemonicBlanksAndColon) {
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {{"Row :", "Row"},         {" Page :", "Page"},           {"&Open", "Open"},
                 {"R&&D", "R&D"},          {"Add >>", "Add >>"},          {"", ""},
                 {"Graphic :", "Graphic"}, {"(001 - 120)", "(001 - 120)"}};
    for (const auto& c : cases) {
        // A colon at the end goes together with the blank before it: " Page :" becomes "Page". A
        // single & marks the shortcut letter and is dropped, while a doubled one stands for a real
        // &, so "R&&D" becomes "R&D". Blanks and signs inside a caption stay, as "Add >>" and
        // "(001 - 120)" show.
        EXPECT_EQ(NameFromCaption(QString::fromUtf8(c.caption)).toStdString(), c.name) << c.caption;
    }
}

}  // namespace
}  // namespace pavrix
