// With the second language on, every caption of a localised window comes from
// its section of the example language file, in UTF-8 and in Windows-1252 alike.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_displays.h"
#include "app/frm_main.h"
#include "app/frm_transfer_log.h"
#include "core/frm_config.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "lang/qt_lang_translator.h"
#include "link/link_factory.h"
#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "pages/frm_send_msg.h"
#include "platform/code_page.h"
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

// The path is joined from adjacent string literals, so PAVRIX_EXAMPLES has to be defined as a
// literal at compile time. A file that cannot be opened gives an empty string, which
// EveryCaptionComesFromTheFile rejects before it opens a window.
std::string ExampleFile() {
    QFile file(QStringLiteral(PAVRIX_EXAMPLES "/langSetting.INI"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The values of one section, as a reader of the file sees them.
QSet<QString> SectionValues(const QString& utf8File, const QString& section) {
    // A second, simpler reading of the file that calls none of the lookup functions under test.
    // Keys are dropped and equal values merge, so the set can tell that a caption stands in the
    // section but not which key it belongs to; EachKeySetsItsOwnControl checks that part.
    QSet<QString> values;
    bool inSection = false;
    // Lines are split on CRLF alone, so a file with bare line feeds would count as a single line
    // and give no values.
    for (const QString& rawLine : utf8File.split(QStringLiteral("\r\n"))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inSection = line.compare('[' + section + ']', Qt::CaseInsensitive) == 0;
        } else if (inSection && line.contains('=') && !line.startsWith(';')) {
            // Takes everything after the first =, so a value may itself hold one: a=b=c gives b=c.
            QString value = line.section('=', 1).trimmed();
            // Matching quotes keep blanks and go, as the reader takes them.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                // Trimming came first, so blanks inside the quotes survive it. Two quotes with
                // nothing between them become an empty value, and the length test keeps one lone
                // quote from counting as its own pair.
                value = value.mid(1, value.size() - 2);
            }
            values.insert(value);
        }
    }
    return values;
}

// Every caption the window shows: title, buttons, labels, frames, the command,
// feature, colour and size lists, the table headings.
QStringList Captions(QWidget& window, bool withTitle) {
    QStringList texts;
    if (withTitle) {
        texts << window.windowTitle();
    }
    for (const auto* button : window.findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    for (const auto* label : window.findChildren<QLabel*>()) {
        // A file's path is no caption.
        if (label->objectName() != QLatin1String("lblFileName")) {
            texts << label->text();
        }
    }
    for (const auto* frame : window.findChildren<QGroupBox*>()) {
        texts << frame->title();
    }
    // The lists are taken by name, not by type, so a new list's entries go unchecked until its
    // name is added here. A window that has no such list gives null and adds nothing.
    for (const char* name : {"ListCommand", "ListFeature"}) {
        if (auto* list = window.findChild<QListWidget*>(QLatin1String(name))) {
            for (int i = 0; i < list->count(); ++i) {
                texts << list->item(i)->text();
            }
        }
    }
    for (const auto* tree : window.findChildren<QTreeWidget*>()) {
        for (int column = 0; column < tree->columnCount(); ++column) {
            texts << tree->headerItem()->text(column);
        }
    }
    for (const auto* table : window.findChildren<QTableWidget*>()) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (const QTableWidgetItem* heading = table->horizontalHeaderItem(column)) {
                texts << heading->text();
            }
        }
    }
    for (const char* name : {"ComboColor", "ComboSize", "cboDisplay"}) {
        if (auto* list = window.findChild<QComboBox*>(QLatin1String(name))) {
            for (int i = 0; i < list->count(); ++i) {
                texts << list->itemText(i);
            }
        }
    }
    // Controls with no text have nothing to translate and could otherwise fail the check, as an
    // empty text need not be among the section's values.
    texts.removeAll(QString());
    return texts;
}

// Whether `caption` is one of the values that hold "%1" (and "%2"), each
// filled in with a number: "12 frei" from "%1 frei".
bool FromTemplate(const QSet<QString>& values, const QString& caption) {
    static const QRegularExpression placeholder(QStringLiteral("%[12]"));
    for (const QString& value : values) {
        if (!value.contains(placeholder)) {
            continue;
        }
        QStringList pieces;
        // "%1 frei" splits into an empty piece and " frei"; joined again, that matches one or more
        // digits and then " frei". The pieces are escaped so that brackets and dots in a value
        // stand for themselves, and the pattern is anchored so that "12 frei" matches but "12
        // freie" does not.
        for (const QString& piece : value.split(placeholder)) {
            pieces << QRegularExpression::escape(piece);
        }
        const QRegularExpression filled(
            QRegularExpression::anchoredPattern(pieces.join(QStringLiteral("[0-9]+"))));
        if (filled.match(caption).hasMatch()) {
            return true;
        }
    }
    return false;
}

// One window to open and what to expect of it. `open` is a factory rather than a finished window,
// because the captions are set while the window is built: the language file and the switch have to
// be in place first.
struct WindowCase {
    const char* section;
    std::function<std::unique_ptr<QWidget>()> open;
    // When false, Captions leaves the title out and the test looks at it separately.
    bool titleLocalised;
    QStringList keptEnglish;  // designed texts that have no key
};

// The parameter picks the encoding of langSetting.INI: true for Windows-1252, false for UTF-8.
class LocalisedWindowsTest : public testing::ProgramDirTest,
                             public ::testing::WithParamInterface<bool> {};

using LocalisedWindowsKeyTest = testing::ProgramDirTest;

TEST_P(LocalisedWindowsTest, EveryCaptionComesFromTheFile) {
    const std::string utf8 = ExampleFile();
    ASSERT_FALSE(utf8.empty());
    const bool asCp1252 = GetParam();
    // Converted in both runs, so an example file that cannot be put into Windows-1252 fails the
    // UTF-8 run as well.
    const std::optional<std::string> cp1252 = ToCp1252(QString::fromUtf8(utf8));
    ASSERT_TRUE(cp1252);
    WriteFile(QStringLiteral("langSetting.INI"), asCp1252 ? *cp1252 : utf8);
    // Set before any factory runs, like LanguageOn, because the test applies nothing to a window
    // once it has been opened.
    DisplayTable[1] = {2, 80, 1, "127.0.0.1:80"};
    LanguageOn = true;

    const std::vector<WindowCase> windows = {
        {"frmMain", [] { return std::make_unique<frmMain>(); }, false, {}},
        {"frmDisplays",
         [] { return std::make_unique<frmDisplays>(LinkFactory::FromSettings()); },
         true,
         {}},
        {"frmTransferLog", [] { return std::make_unique<frmTransferLog>(); }, true, {}},
        {"frmCommand",
         [] { return std::make_unique<frmCommand>(LinkFactory::FromSettings()); },
         true,
         {}},
        {"frmPage", [] { return std::make_unique<frmPage>(); }, true, {"(001 - 120)"}},
        {"frmConfig",
         [] { return std::make_unique<frmConfig>(); },
         true,
         {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
        {"frmMsgEditor",
         [] { return std::make_unique<frmMsgEditor>(LinkFactory::FromSettings()); },
         true,
         {"<<", ">>"}},
        {"frmDimension", [] { return std::make_unique<frmDimension>(); }, true, {}},
        {"frmSendMsg",
         [] { return std::make_unique<frmSendMsg>(LinkFactory::FromSettings()); },
         true,
         {"(001 - 120)"}},
        {"frmSchedule",
         [] { return std::make_unique<frmSchedule>(LinkFactory::FromSettings()); },
         true,
         {}},
        {"frmDelay", [] { return std::make_unique<frmDelay>(); }, true, {}},
        {"frmSendSch",
         [] { return std::make_unique<frmSendSch>(LinkFactory::FromSettings()); },
         true,
         {"(A - J)"}},
        // Its title names the new file first: checked below.
        {"frmShiftMsg",
         [] { return std::make_unique<frmShiftMsg>(LinkFactory::FromSettings()); },
         false,
         {}},
        {"frmSendShift",
         [] { return std::make_unique<frmSendShift>(LinkFactory::FromSettings()); },
         true,
         {}},
    };
    // The expected values come from the UTF-8 text in both runs, so the Windows-1252 run also
    // shows that its bytes are decoded to the same characters.
    const QString file = QString::fromUtf8(utf8);
    for (const WindowCase& window : windows) {
        // frmMain reads the switch itself at start-up.
        WriteFile(QStringLiteral("pavrix.ini"), "[Language]\r\nLanguage=2\r\n");
        const std::unique_ptr<QWidget> shown = window.open();
        const QSet<QString> values = SectionValues(file, QLatin1String(window.section));
        // An empty set means a misspelt section name or an example file without that section,
        // which is reported once here rather than as a failure for each caption.
        ASSERT_FALSE(values.isEmpty()) << window.section;
        const QStringList captions = Captions(*shown, window.titleLocalised);
        // Guards against passing for want of anything to check, as when the searches in Captions
        // find no controls.
        EXPECT_GE(captions.size(), 4) << window.section;
        for (const QString& caption : captions) {
            EXPECT_TRUE(values.contains(caption) || FromTemplate(values, caption) ||
                        window.keptEnglish.contains(caption))
                << window.section << ": \"" << caption.toStdString() << "\" is not from the file";
        }
        // Covers frmMain and frmShiftMsg. A title passes when it is a value itself or ends in " -
        // " and a value, so a file name may stand in front; frmMain is exempt, since its title
        // does not come from the language file. Comparing with a string_view compares characters,
        // where two plain char pointers would compare addresses.
        if (!window.titleLocalised) {
            const QString title = shown->windowTitle();
            EXPECT_TRUE(std::any_of(values.begin(), values.end(),
                                    [&](const QString& value) {
                                        return title == value ||
                                               title.endsWith(QStringLiteral(" - ") + value);
                                    }) ||
                        window.section == std::string_view("frmMain"))
                << window.section << ": title \"" << title.toStdString() << "\"";
        }
    }
}

// A key of a window's section and what it sets: "title", a control by its
// name, "Name[i]" for entry i of a list, "heading[i]" for grid column i.
struct KeyTarget {
    std::string key;
    // Numbers in brackets count from 0 for list entries but from 1 for headings, so "heading[1]"
    // is column 0.
    std::string target;
};

// Keys "<section>.<name>" that set the control of that name.
std::vector<KeyTarget> OwnKeys(const std::string& section, std::vector<std::string> names) {
    // Fits only where key and object name agree to the letter: "butOk" for frmPage gives the key
    // frmPage.butOk and the control butOk. Names that differ are paired by hand, as
    // frmSendMsg.labelRow and LabelRow are.
    std::vector<KeyTarget> keys;
    for (const std::string& name : names) {
        keys.push_back({section + '.' + name, name});
    }
    return keys;
}

// Keys prefix "(0)" to prefix "(n-1)" for the entries of list `name`.
std::vector<KeyTarget> ListKeys(const std::string& prefix, const std::string& name, int n) {
    std::vector<KeyTarget> keys;
    // With the prefix "ListFeature.List" and n = 10 the last pair is ListFeature.List(9) and
    // ListFeature[9]. A list with fewer than n entries fails the check in the test; entries beyond
    // n go unnoticed.
    for (int i = 0; i < n; ++i) {
        keys.push_back(
            {prefix + '(' + std::to_string(i) + ')', name + '[' + std::to_string(i) + ']'});
    }
    return keys;
}

// Keys "grdLog.Col(0)" to "grdLog.Col(8)" for the transfer log's column headings.
std::vector<KeyTarget> LogHeadingKeys() {
    std::vector<KeyTarget> keys;
    // Keys count from 0 and headings from 1, so the tenth and last pair is Col(9) with
    // heading[10].
    for (int i = 0; i < 10; ++i) {
        keys.push_back(
            {"grdLog.Col(" + std::to_string(i) + ')', "heading[" + std::to_string(i + 1) + ']'});
    }
    return keys;
}

std::vector<KeyTarget> Joined(std::initializer_list<std::vector<KeyTarget>> parts) {
    std::vector<KeyTarget> keys;
    for (const auto& part : parts) {
        keys.insert(keys.end(), part.begin(), part.end());
    }
    return keys;
}

// What the window shows where the target says; "<none>" when there is nothing.
QString Shown(const QWidget& window, const std::string& target) {
    // What cannot be found is answered with a text in angle brackets instead of an exception, so
    // the failed comparison prints the cause. The expected values start with @, so such a text
    // cannot match by chance.
    if (target == "title") {
        return window.windowTitle();
    }
    const std::size_t bracket = target.find('[');
    if (bracket != std::string::npos) {
        const QString name = QString::fromStdString(target.substr(0, bracket));
        // For "ComboColor[3]" the bracket is at 10: the name is the first ten characters, and stoi
        // reads "3]" and stops at the closing bracket.
        const int i = std::stoi(target.substr(bracket + 1));
        if (name == QLatin1String("heading")) {
            // Takes the first table found, whatever its name, so heading targets suit windows with
            // a single table. Headings count from 1, hence i - 1 below; a missing table and a
            // missing heading item both end as null.
            const auto* grid = window.findChild<QTableWidget*>();
            const QTableWidgetItem* item = grid ? grid->horizontalHeaderItem(i - 1) : nullptr;
            return item ? item->text() : QStringLiteral("<none>");
        }
        // The target does not say which kind of list it means, so a combo box of that name is
        // tried first and a list widget after it. The index is checked in both, as
        // QListWidget::item gives null past the end and must not be dereferenced there.
        if (const auto* list = window.findChild<QComboBox*>(name)) {
            return i < list->count() ? list->itemText(i) : QStringLiteral("<none>");
        }
        const auto* list = window.findChild<QListWidget*>(name);
        return list && i < list->count() ? list->item(i)->text() : QStringLiteral("<none>");
    }
    const QList<QWidget*> named = window.findChildren<QWidget*>(QString::fromStdString(target));
    // The name must be unique in the window: with two controls of one name the check could read
    // the wrong one, and with none there is nothing to read. The count goes into the answer.
    if (named.size() != 1) {
        return QStringLiteral("<%1 controls of that name>").arg(named.size());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(named.front())) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(named.front())) {
        return label->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(named.front())) {
        return frame->title();
    }
    return QStringLiteral("<no caption>");
}

// Every key of every localised window given a value of its own: each control
// shows the value of its own key, not that of another key of the section.
TEST_F(LocalisedWindowsKeyTest, EachKeySetsItsOwnControl) {
    DisplayTable[1] = {2, 80, 1, "127.0.0.1:80"};
    LanguageOn = true;
    const struct {
        const char* section;
        std::function<std::unique_ptr<QWidget>()> open;
        std::vector<KeyTarget> keys;
    } windows[] = {
        {"frmMain",
         [] { return std::make_unique<frmMain>(); },
         {{"butMsgEdit.Caption", "butMsgEdit"},
          {"butSchEdit.Caption", "butSchEdit"},
          {"butCommand.Caption", "butCommand"},
          {"butConfigEdit.Caption", "butConfigEdit"},
          {"butEnd.Caption", "butEnd"},
          {"butDisplays.Caption", "butDisplays"},
          {"lblCompanyName.Caption", "lblCompanyName"},
          {"lblCopyRight.Caption", "lblCopyRight"}}},
        {"frmMsgEditor", [] { return std::make_unique<frmMsgEditor>(LinkFactory::FromSettings()); },
         Joined(
             {{{"frmMsgEditor.Caption", "title"}},
              OwnKeys("frmMsgEditor",
                      {"frameFileFunction", "butNew", "butOpen", "butSave", "butSaveAs", "butSend",
                       "butExit", "labelRow", "labelCol", "frameProperties", "lblColor", "lblSize",
                       "chkBlink", "frameSpecial", "cmdAddDate", "cmdAddTime", "lblGraphic"}),
              ListKeys("frmMsgEditor.ComboColor.List", "ComboColor", 16),
              ListKeys("frmMsgEditor.ComboSize.List", "ComboSize", 4)})},
        {"frmDimension", [] { return std::make_unique<frmDimension>(); },
         Joined(
             {{{"frmDimension.Caption", "title"}},
              OwnKeys("frmDimension", {"lblDimension", "FrameDimension", "butOK", "butCancel"})})},
        {"frmSchedule", [] { return std::make_unique<frmSchedule>(LinkFactory::FromSettings()); },
         Joined({{{"frmSchedule.Caption", "title"},
                  {"TableTag1", "heading[1]"},
                  {"TableTag2", "heading[2]"},
                  {"TableTag3", "heading[3]"}},
                 OwnKeys("frmSchedule",
                         {"Framefilename", "butNew", "butOpen", "butSave", "butSaveAs", "butSend",
                          "butExit", "FrameDimension", "labelRow", "labelCol", "FrameSchTable",
                          "butAdd", "butInsert", "butDelete", "butClear"})})},
        {"frmConfig", [] { return std::make_unique<frmConfig>(); },
         Joined(
             {{{"frmConfig.Caption", "title"}},
              OwnKeys("frmConfig", {"FrameSelection", "optRS232",    "optTCPIP",    "FrameIDConfig",
                                    "lblIDNumber",    "lblColor",    "lblRow",      "lblCol",
                                    "butAdd",         "butRemove",   "butOK",       "butCancel",
                                    "FrameComm",      "PanelSerial", "lblIPAdress", "lblIPport",
                                    "FrameBaudRate",  "lblName",     "lblGroups",   "lblNewGroup",
                                    "butNewGroup"})})},
        {"frmDelay", [] { return std::make_unique<frmDelay>(); },
         Joined({{{"frmDelay.Caption", "title"}},
                 OwnKeys("frmDelay", {"FrameDelay", "FrameFeature", "butOK", "butCancel"}),
                 ListKeys("ListFeature.List", "ListFeature", 10)})},
        {"frmSendMsg", [] { return std::make_unique<frmSendMsg>(LinkFactory::FromSettings()); },
         Joined({{{"frmSendMsg.Caption", "title"},
                  {"frmSendMsg.labelRow", "LabelRow"},
                  {"frmSendMsg.labelCol", "LabelCol"}},
                 OwnKeys("frmSendMsg", {"frameFile", "butBrowse", "FrameDestination",
                                        "LabelDisplayID", "FrameStatus", "butSend", "butDone"})})},
        {"frmSendSch", [] { return std::make_unique<frmSendSch>(LinkFactory::FromSettings()); },
         Joined({{{"frmSendSch.Caption", "title"}},
                 OwnKeys("frmSendSch", {"frameFile", "butBrowse", "LabelRow", "LabelCol",
                                        "FrameSchNo", "lblSchNo", "FrameDestination",
                                        "LabelDisplayID", "FrameStatus", "butSend", "butDone"})})},
        {"frmCommand", [] { return std::make_unique<frmCommand>(LinkFactory::FromSettings()); },
         Joined({{{"frmCommand.Caption", "title"}},
                 OwnKeys("frmCommand", {"FrameID", "FrameStatus", "butSend", "butDone"}),
                 ListKeys("ListCommand.List", "ListCommand", 5)})},
        {"frmDisplays", [] { return std::make_unique<frmDisplays>(LinkFactory::FromSettings()); },
         Joined({{{"frmDisplays.Caption", "title"}},
                 OwnKeys("frmDisplays", {"butRefresh", "chkAutoRefresh", "lblSeconds", "lblGroup",
                                         "butPoll", "butSetClock", "butRunPage", "butDeletePage",
                                         "butDeleteAll", "butSendMsg", "butSendSch", "butSendShift",
                                         "butTransferLog", "butCancel", "butDone"})})},
        {"frmTransferLog", [] { return std::make_unique<frmTransferLog>(); },
         Joined({{{"frmTransferLog.Caption", "title"}},
                 OwnKeys("frmTransferLog", {"lblDisplay", "chkFailures", "lblSearch",
                                            "lblTransfers", "butExport", "butRefresh", "butClose"}),
                 LogHeadingKeys()})},
        {"frmPage", [] { return std::make_unique<frmPage>(); },
         Joined({{{"frmPage.Caption", "title"}},
                 OwnKeys("frmPage", {"lblPageNo", "butOk", "butCancel"})})},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.section);
        std::string file = std::string("[") + window.section + "]\r\n";
        for (const KeyTarget& key : window.keys) {
            // The value is the key itself behind an @, for example butEnd.Caption=@butEnd.Caption.
            // No two values of a window are alike, so a control that reads a neighbour's key shows
            // the wrong name, and one that reads no key shows no @ at all.
            file += key.key + "=@" + key.key + "\r\n";
        }
        WriteFile(QStringLiteral("langSetting.INI"), file);
        WriteFile(QStringLiteral("pavrix.ini"), "[Language]\r\nLanguage=2\r\n");
        // Built only after both files are in place: no localiser is called afterwards, so the
        // captions set during construction are the ones checked.
        const std::unique_ptr<QWidget> shown = window.open();
        for (const KeyTarget& key : window.keys) {
            EXPECT_EQ(Shown(*shown, key.target).toStdString(), "@" + key.key) << key.target;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, LocalisedWindowsTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? std::string("Cp1252") : std::string("Utf8");
                         });

TEST_F(LocalisedWindowsKeyTest, TheToolkitsButtonsComeFromTheFile) {
    WriteFile(QStringLiteral("langSetting.INI"), ExampleFile());
    // Installed once, before the switch is touched. Both expectations below rest on this one
    // installation, so the translator has to follow LanguageOn as it stands when a text is asked
    // for.
    InstallLangTranslator();
    // Builds a new box at each call, since the second check needs one made after the switch has
    // changed.
    const auto texts = [] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Detailed text makes QMessageBox add its own button for showing the details, so that its
        // caption can be checked as well.
        box.setDetailedText(QStringLiteral("why"));
        QStringList shown;
        for (QMessageBox::StandardButton button :
             {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            shown << box.button(button)->text();
        }
        // The details button is not among the standard buttons that button() looks up, so it is
        // found by its action role and comes last in the list. buttonRole takes a non-const
        // pointer, hence the cast.
        for (const QAbstractButton* button : box.buttons()) {
            if (box.buttonRole(const_cast<QAbstractButton*>(button)) == QMessageBox::ActionRole) {
                shown << button->text();
            }
        }
        return shown;
    };
    LanguageOn = true;
    EXPECT_EQ(texts(), (QStringList{"&Ja", "&Nein", "Abbrechen", "Details einblenden..."}));
    LanguageOn = false;
    EXPECT_EQ(texts(), (QStringList{"&Yes", "&No", "Cancel", "Show Details..."}));
}

}  // namespace
}  // namespace pavrix
