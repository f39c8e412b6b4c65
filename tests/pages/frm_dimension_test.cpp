/*
 * Drives the dialog that offers the sign dimensions configured in pavrix.ini and hands one back.
 * The tests write a [Dimension Config] section first and then build the dialog, which reads the
 * file as it opens; the list entries, the OK button, the recorded prompts and answer() show what
 * it made of the settings. With nothing to offer it prompts once and leaves OK disabled, and
 * leaving it by Cancel, Escape or the window frame gives an empty answer.
 */
#include "pages/frm_dimension.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <functional>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "tests/support/controls.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

class FrmDimensionTest : public testing::ProgramDirTest {
protected:
    void WriteDimensions(std::string_view lines) {
        WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\n" + std::string(lines));
    }

    // Copies the texts out of the list, so a caller may pass a temporary dialog that is gone at
    // the end of the expression.
    static QStringList Entries(const frmDimension& dialog) {
        QStringList entries;
        for (int i = 0; i < testing::Control<QListWidget>(dialog, "List1")->count(); ++i) {
            entries << testing::Control<QListWidget>(dialog, "List1")->item(i)->text();
        }
        return entries;
    }
};

TEST_F(FrmDimensionTest, ListsEachDimensionOnceInOrderOfTheLowestId) {
    WriteDimensions(
        "ID001=2x080,Mono,127.0.0.1:80\r\n"
        "ID002=2x080,Tri,127.0.0.1:81\r\n"
        "ID003=0x000,Mono\r\n"
        "ID005=1x096,Mono\r\n"
        "ID007=2x096,Tri\r\n"
        "ID009=1x096,Tri\r\n");
    // What the table held before the dialog opened does not count: the file does.
    DisplayTable[0] = {4, 160, 0, {}};
    frmDimension dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmDimension"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New"));
    EXPECT_EQ(testing::Control<QLabel>(dialog, "lblDimension")->text(),
              QStringLiteral("Set Dimension"));
    EXPECT_EQ(testing::Control<QGroupBox>(dialog, "FrameDimension")->title(),
              QStringLiteral("Available Dimension"));
    // IDs 1 and 2 merge into one entry although one is Mono and the other Tri, ID 3 with its zeros
    // gives none, and ID 9 repeats the 1x96 of ID 5.
    EXPECT_EQ(Entries(dialog), (QStringList{" 2x 80", " 1x 96", " 2x 96"}));
    EXPECT_EQ(testing::Control<QListWidget>(dialog, "List1")->currentRow(), 0);
    EXPECT_TRUE(testing::Control<QPushButton>(dialog, "butOK")->isEnabled());
    EXPECT_TRUE(m_prompts.messages().empty());
}

TEST_F(FrmDimensionTest, OkHandsBackTheSelectedDimension) {
    WriteDimensions("ID001=2x080,Mono\r\nID002=2x080,Mono\r\nID005=1x096,Mono\r\n");
    // Row 1 is the dimension of ID 5, not of ID 2, because the duplicate takes no row: the answer
    // must follow the list and not the IDs.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        frmDimension dialog;
        dialog.show();
        testing::Control<QListWidget>(dialog, "List1")->setCurrentRow(row);
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), (row == 0 ? SignDimension{2, 80} : SignDimension{1, 96}));
    }
}

TEST_F(FrmDimensionTest, CancelEscapeAndTheWindowFrameAnswerNoDimension) {
    WriteDimensions("ID001=2x080,Mono\r\n");
    const std::function<void(frmDimension&)> ways[] = {
        [](frmDimension& d) {
            QTest::mouseClick(testing::Control<QPushButton>(d, "butCancel"), Qt::LeftButton);
        },
        [](frmDimension& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](frmDimension& d) { d.close(); },
    };
    // A fresh dialog for each way, so that the state left by one cannot pass for the result of the
    // next.
    for (const auto& leave : ways) {
        frmDimension dialog;
        dialog.show();
        leave(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.answer());
    }
}

TEST_F(FrmDimensionTest, WithoutConfiguredDisplaysOnlyCancelLeads) {
    // One zero is enough to make an entry count as not configured: 2x000 and 0x080 are dropped
    // like 0x000.
    WriteDimensions("ID000=0x000,Mono\r\nID001=2x000,Mono\r\nID002=0x080,Mono\r\n");
    frmDimension dialog;
    dialog.show();
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, QStringLiteral("System haven't config. yet!"));
    EXPECT_EQ(m_prompts.messages()[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(testing::Control<QListWidget>(dialog, "List1")->count(), 0);
    EXPECT_FALSE(testing::Control<QPushButton>(dialog, "butOK")->isEnabled());
    // Enter takes the default button, which is disabled.
    QTest::keyClick(testing::Control<QListWidget>(dialog, "List1"), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.answer());
    QTest::mouseClick(testing::Control<QPushButton>(dialog, "butCancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog.answer());
    EXPECT_FALSE(dialog.isVisible());
}

// A page holds at most 12 lines: a hand-edited dimension beyond that, or one
// below a row or a column, would give a message file that cannot be opened again.
TEST_F(FrmDimensionTest, DimensionsNoPageCanHoldAreNotOffered) {
    // 13 lines and the negative numbers fall outside, while 12 lines and 1x1 stand right on the
    // limits and are still offered.
    WriteDimensions(
        "ID001=13x080,Mono\r\n"
        "ID002=-2x080,Mono\r\n"
        "ID003=2x-80,Mono\r\n"
        "ID004=12x096,Mono\r\n"
        "ID005=1x001,Mono\r\n");
    EXPECT_EQ(Entries(frmDimension()), (QStringList{" 12x 96", " 1x 1"}));
    EXPECT_TRUE(m_prompts.messages().empty());

    // When the filter leaves nothing, the dialog behaves as with no configuration: OK is disabled
    // and one prompt appears.
    WriteDimensions("ID001=13x080,Mono\r\n");
    frmDimension dialog;
    EXPECT_TRUE(Entries(dialog).isEmpty());
    EXPECT_FALSE(testing::Control<QPushButton>(dialog, "butOK")->isEnabled());
    EXPECT_EQ(m_prompts.messages().size(), 1u);
}

TEST_F(FrmDimensionTest, EachOpeningReadsTheSettingsAnew) {
    WriteDimensions("ID001=2x080,Mono\r\n");
    EXPECT_EQ(Entries(frmDimension()), QStringList{" 2x 80"});
    // ID 0 stands second in the file and still comes first in the list: the order follows the ID,
    // not the position.
    WriteDimensions("ID001=2x080,Mono\r\nID000=12x320,Tri\r\n");
    EXPECT_EQ(Entries(frmDimension()), (QStringList{" 12x 320", " 2x 80"}));
    WriteDimensions("");
    EXPECT_TRUE(Entries(frmDimension()).isEmpty());
    // The count covers all three openings, so the first two, which had entries, gave no prompt.
    EXPECT_EQ(m_prompts.messages().size(), 1u);
}

TEST_F(FrmDimensionTest, SecondLanguageLocalisesTheCaptions) {
    WriteDimensions("ID001=2x080,Mono\r\n");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PAVRIX_EXAMPLES "/langSetting.INI"),
                            Path(QStringLiteral("langSetting.INI"))));
    // Both the language file and this switch are set before the dialog is built, because the
    // captions are checked right after its construction.
    LanguageOn = true;
    frmDimension dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neu"));
    EXPECT_EQ(testing::Control<QPushButton>(dialog, "butCancel")->text(),
              QStringLiteral("Abbrechen"));
    EXPECT_EQ(Entries(dialog), QStringList{" 2x 80"});
}

}  // namespace
}  // namespace pavrix
