/*
 * Checks that localising a window changes the captions the language file names and leaves the
 * others in English. The main window's fixture opens it in English and records its captions; each
 * test then writes langSetting.INI, calls LangApplyFrmMain on that same window and compares what
 * the controls show. The message editor is tested differently: two editors are built, one before
 * and one after LanguageOn is set, and their lists are compared.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/frm_main.h"
#include "app/localisers.h"
#include "lang/lang_file.h"
#include "pages/frm_msg_editor.h"
#include "tests/support/controls.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

QString Caption(const QWidget& window, const char* name) {
    // qobject_cast passes null through, so a missing control and a control that is neither button
    // nor label both end in the throw. A misspelt name therefore fails the test instead of
    // comparing as an empty caption.
    const QObject* control = window.findChild<QObject*>(QLatin1String(name));
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    throw std::runtime_error(std::string("no control with a caption named ") + name);
}

// An English main window (no settings file), localised afterwards.
class LangApplyFrmMainTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        m_window = std::make_unique<frmMain>();
        // Recorded before any localiser runs, so the tests compare with what the window really
        // showed rather than with a second copy of the English texts.
        for (const char* name : kControls) {
            m_english[name] = Caption(*m_window, name);
        }
    }

    static constexpr const char* kControls[] = {"butMsgEdit",   "butSchEdit", "butConfigEdit",
                                                "butCommand",   "butEnd",     "lblCompanyName",
                                                "lblCopyRight", "butShiftMsg"};

    std::unique_ptr<frmMain> m_window;
    std::map<std::string, QString> m_english;
};

TEST_F(LangApplyFrmMainTest, EachKeySetsItsOwnControlOnly) {
    // Keys match without regard to case, as BUTMSGEDIT.caption shows. The literal is split after
    // \x9f because a hex escape takes in every hex digit that follows, and the e of "en" would be
    // one.
    WriteFile("langSetting.INI",
              "[frmMain]\r\n"
              "Caption=Titel\r\n"
              "frmMain.Caption=Titel\r\n"
              "BUTMSGEDIT.caption=Nachricht\r\n"
              "butSchEdit.Caption=Zeitplan\r\n"
              "butCommand.Caption=Befehl\r\n"
              "butConfigEdit.Caption=Einstellung\r\n"
              "butEnd.Caption=Schlie\xc3\x9f"
              "en\r\n"
              "lblCompanyName.Caption=Firma\r\n"
              "lblCopyRight.Caption=Alle Rechte\r\n"
              "butShiftMsg.Caption=Lauftext\r\n");
    LangApplyFrmMain(*m_window);

    EXPECT_EQ(Caption(*m_window, "butMsgEdit"), "Nachricht");
    EXPECT_EQ(Caption(*m_window, "butSchEdit"), "Zeitplan");
    EXPECT_EQ(Caption(*m_window, "butConfigEdit"), "Einstellung");
    EXPECT_EQ(Caption(*m_window, "butCommand"), "Befehl");
    EXPECT_EQ(Caption(*m_window, "butEnd"), QString::fromUtf8("Schlie\xc3\x9f"
                                                              "en"));
    EXPECT_EQ(Caption(*m_window, "lblCompanyName"), "Firma");
    EXPECT_EQ(Caption(*m_window, "lblCopyRight"), "Alle Rechte");
    EXPECT_EQ(Caption(*m_window, "butShiftMsg"), "Lauftext");
    // Neither Caption nor frmMain.Caption reaches the window title, though both stand in the
    // section.
    EXPECT_EQ(m_window->windowTitle(), "Pavrix V.M.2.41M");
    EXPECT_EQ(m_window->findChild<QAbstractButton*>("butCommand")->toolTip(),
              "LED Display Control Command");
}

TEST_F(LangApplyFrmMainTest, MissingFileOrSectionKeepsEnglish) {
    const struct {
        const char* name;
        const char* file;  // null: no language file
    } cases[] = {
        {"no file", nullptr},
        {"other windows only",
         "[frmConfig]\r\nbutMsgEdit.Caption=X\r\n[Message]\r\nbutEnd.Caption=Y\r\n"},
        {"commented out", "[frmMain]\r\n;butMsgEdit.Caption=X\r\n"},
    };
    // The cases share one window, so a caption changed by one case would show in the later ones
    // too. The case without a file has to stay first, since a written langSetting.INI remains for
    // the cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file != nullptr) {
            WriteFile("langSetting.INI", c.file);
        }
        LangApplyFrmMain(*m_window);
        for (const char* name : kControls) {
            EXPECT_EQ(Caption(*m_window, name), m_english[name]) << name;
        }
    }
}

TEST_F(LangApplyFrmMainTest, EmptyValueBlanksAndMissingKeyKeepsTheCaption) {
    // The value of three blanks is trimmed to nothing, so it blanks the label just as the bare
    // butEnd.Caption= does. An absent key, by contrast, keeps the English caption.
    WriteFile("langSetting.INI",
              "[frmMain]\r\n"
              "butEnd.Caption=\r\n"
              "lblCompanyName.Caption=   \r\n"
              "butSchEdit.Caption=Zeitplan\r\n");
    LangApplyFrmMain(*m_window);

    EXPECT_EQ(Caption(*m_window, "butEnd"), "");
    EXPECT_EQ(Caption(*m_window, "lblCompanyName"), "");
    EXPECT_EQ(Caption(*m_window, "butSchEdit"), "Zeitplan");
    for (const char* name : {"butMsgEdit", "butConfigEdit", "butCommand", "lblCopyRight"}) {
        EXPECT_EQ(Caption(*m_window, name), m_english[name]) << name;
    }
}

QStringList Entries(const QComboBox& list) {
    QStringList entries;
    for (int i = 0; i < list.count(); ++i) {
        entries << list.itemText(i);
    }
    return entries;
}

using LangApplyFrmMsgEditorTest = testing::ProgramDirTest;

// One colour named in the file: the fourth entry changes, every other entry of
// both lists keeps its English name.
TEST_F(LangApplyFrmMsgEditorTest, OneColourKeyReplacesOnlyItsOwnEntry) {
    // Built before the language file is written and LanguageOn is set, so it holds the English
    // lists to compare with. The second editor is localised by its own construction; no localiser
    // is called here.
    const frmMsgEditor english(LinkFactory::FromSettings());
    WriteFile("langSetting.INI", "[frmMsgEditor]\r\nfrmMsgEditor.ComboColor.List(3)=Gelb\r\n");
    LanguageOn = true;
    const frmMsgEditor localised(LinkFactory::FromSettings());
    QStringList colours = Entries(*testing::Control<QComboBox>(english, "ComboColor"));
    // Also guards the write to index 3 below. List(3) counts from 0, so it is the fourth entry.
    ASSERT_EQ(colours.size(), 16);
    colours[3] = QStringLiteral("Gelb");
    EXPECT_EQ(Entries(*testing::Control<QComboBox>(localised, "ComboColor")), colours);
    EXPECT_EQ(Entries(*testing::Control<QComboBox>(localised, "ComboSize")),
              Entries(*testing::Control<QComboBox>(english, "ComboSize")));
}

}  // namespace
}  // namespace pavrix
