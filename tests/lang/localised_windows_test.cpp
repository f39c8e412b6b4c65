// With the second language on, every caption of a localised window comes from
// its section of the example language file, in UTF-8 and in Windows-1252 alike.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "core/frm_config.h"
#include "core/frm_main.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/frm_command.h"
#include "link/frm_page.h"
#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "pages/frm_send_msg.h"
#include "platform/code_page.h"
#include "schedules/frm_delay.h"
#include "schedules/frm_schedule.h"
#include "schedules/frm_send_sch.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

std::string ExampleFile() {
    QFile file(QStringLiteral(PAVRIX_EXAMPLES "/langSetting.INI"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The values of one section, as a reader of the file sees them.
QSet<QString> SectionValues(const QString& utf8File, const QString& section) {
    QSet<QString> values;
    bool inSection = false;
    for (const QString& rawLine : utf8File.split(QStringLiteral("\r\n"))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inSection = line.compare('[' + section + ']', Qt::CaseInsensitive) == 0;
        } else if (inSection && line.contains('=') && !line.startsWith(';')) {
            values.insert(line.section('=', 1).trimmed());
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
        texts << label->text();
    }
    for (const auto* frame : window.findChildren<QGroupBox*>()) {
        texts << frame->title();
    }
    for (const char* name : {"ListCommand", "ListFeature"}) {
        if (auto* list = window.findChild<QListWidget*>(QLatin1String(name))) {
            for (int i = 0; i < list->count(); ++i) {
                texts << list->item(i)->text();
            }
        }
    }
    for (const auto* table : window.findChildren<QTableWidget*>()) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (const QTableWidgetItem* heading = table->horizontalHeaderItem(column)) {
                texts << heading->text();
            }
        }
    }
    for (const char* name : {"ComboColor", "ComboSize"}) {
        if (auto* list = window.findChild<QComboBox*>(QLatin1String(name))) {
            for (int i = 0; i < list->count(); ++i) {
                texts << list->itemText(i);
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

struct WindowCase {
    const char* section;
    std::function<std::unique_ptr<QWidget>()> open;
    bool titleLocalised;
    QStringList keptEnglish;  // designed texts that have no key
};

class LocalisedWindowsTest : public testing::ProgramDirTest,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(LocalisedWindowsTest, EveryCaptionComesFromTheFile) {
    const std::string utf8 = ExampleFile();
    ASSERT_FALSE(utf8.empty());
    const bool asCp1252 = GetParam();
    const std::optional<std::string> cp1252 = ToCp1252(QString::fromUtf8(utf8));
    ASSERT_TRUE(cp1252);
    WriteFile(QStringLiteral("langSetting.INI"), asCp1252 ? *cp1252 : utf8);
    DisplayTable[1] = {2, 80, 1, "127.0.0.1:80"};
    LanguageOn = true;

    const std::vector<WindowCase> windows = {
        {"frmMain", [] { return std::make_unique<frmMain>(); }, false, {"Scrolling Message"}},
        {"frmCommand", [] { return std::make_unique<frmCommand>(); }, true, {}},
        {"frmPage", [] { return std::make_unique<frmPage>(); }, true, {"(001 - 120)"}},
        {"frmConfig",
         [] { return std::make_unique<frmConfig>(); },
         true,
         {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200",
          "Serial devices"}},
        {"frmMsgEditor", [] { return std::make_unique<frmMsgEditor>(); }, true, {"<<", ">>"}},
        {"frmDimension", [] { return std::make_unique<frmDimension>(); }, true, {}},
        {"frmSendMsg",
         [] { return std::make_unique<frmSendMsg>(); },
         true,
         {" Page :", "(001 - 120)"}},
        {"frmSchedule",
         [] { return std::make_unique<frmSchedule>(); },
         true,
         {"Hour:            Minute:           ( ** for every time.)"}},
        {"frmDelay", [] { return std::make_unique<frmDelay>(); }, true, {}},
        {"frmSendSch", [] { return std::make_unique<frmSendSch>(); }, true, {"(A - J)"}},
    };
    const QString file = QString::fromUtf8(utf8);
    for (const WindowCase& window : windows) {
        // frmMain reads the switch itself at start-up.
        WriteFile(QStringLiteral("pavrix.ini"), "[Language]\r\nLanguage=2\r\n");
        const std::unique_ptr<QWidget> shown = window.open();
        const QSet<QString> values = SectionValues(file, QLatin1String(window.section));
        ASSERT_FALSE(values.isEmpty()) << window.section;
        const QStringList captions = Captions(*shown, window.titleLocalised);
        EXPECT_GE(captions.size(), 4) << window.section;
        for (const QString& caption : captions) {
            EXPECT_TRUE(values.contains(caption) || window.keptEnglish.contains(caption))
                << window.section << ": \"" << caption.toStdString() << "\" is not from the file";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, LocalisedWindowsTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? std::string("Cp1252") : std::string("Utf8");
                         });

}  // namespace
}  // namespace pavrix
