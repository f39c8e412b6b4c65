/*
 * Checks when a save would replace something on disk, how a Save As choice becomes a target path,
 * and which extension a typed name ends up with. ChooseSaveAsTarget runs against scripted prompts,
 * which record the dialogs and messages, while the QtPrompts tests run a real QFileDialog. There
 * ChooseFile blocks until the dialog closes, so a timer started beforehand has to fill it in and
 * accept it. Together the tests place the replace question in ChooseSaveAsTarget and keep it out
 * of the dialog.
 */
#include "platform/save_target.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/qt_prompts.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using SaveTargetTest = testing::ProgramDirTest;
using SaveAsExtensionTest = testing::ProgramDirTest;

TEST_F(SaveTargetTest, AFileOrALinkWouldBeReplacedAFolderOrNothingNot) {
    WriteFile("file", "x");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    // The link's target is never created. A check that follows links would find nothing here, yet
    // the link itself occupies the name.
    ASSERT_TRUE(QFile::link(Path("nowhere"), Path("dangling")));
    EXPECT_TRUE(WouldReplace(Path("file")));
    EXPECT_TRUE(WouldReplace(Path("dangling")));
    EXPECT_FALSE(WouldReplace(Path("folder")));
    EXPECT_FALSE(WouldReplace(Path("absent")));
}

TEST_F(SaveTargetTest, SaveAsAsksInSaveModeAndOnlyAboutAnExistingFile) {
    WriteFile("taken.msg", "x");
    // The request does not set save, so the recorded dialog can only show save mode if
    // ChooseSaveAsTarget switches it on.
    const FileDialogRequest request{"Save As", m_dir.path(), QString(), "All|*.*", 1};
    struct Case {
        const char* chosen;  // nullptr cancels
        PromptAnswer answer;
        bool asked;
        bool taken;
    };
    // The queued answer is chosen to expose a wrong path: "free" is taken although No is waiting,
    // and the blank and the cancelled choice give no target although Yes is waiting.
    for (const Case c : {Case{"free", PromptAnswer::No, false, true},
                         Case{"taken.msg", PromptAnswer::No, true, false},
                         Case{"taken.msg", PromptAnswer::Yes, true, true},
                         Case{" ", PromptAnswer::Yes, false, false},
                         Case{nullptr, PromptAnswer::Yes, false, false}}) {
        SCOPED_TRACE(c.chosen ? c.chosen : "cancelled");
        m_prompts.clear();
        // A null string stands for a cancelled dialog. The blank is passed bare, because Path
        // would turn it into a name inside the test folder.
        m_prompts.ChooseNext(c.chosen == nullptr              ? QString()
                             : QLatin1String(c.chosen) == " " ? QStringLiteral(" ")
                                                              : Path(QLatin1String(c.chosen)));
        m_prompts.Answer(c.answer);
        const std::optional<QString> target = ChooseSaveAsTarget(request);
        ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
        EXPECT_TRUE(m_prompts.fileDialogs()[0].save);
        ASSERT_EQ(m_prompts.messages().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(m_prompts.messages()[0].text, "Replace taken.msg?");
        }
        EXPECT_EQ(target.has_value(), c.taken);
    }
}

// The real dialog: its button reads "Save", and it leaves the question about
// an existing file to its caller, so that it is asked once.
TEST_F(SaveTargetTest, TheQtDialogOfASaveReadsSaveAndAsksNothingItself) {
    WriteFile("taken.msg", "x");
    QtPrompts prompts;
    FileDialogRequest request{"Save As", m_dir.path(), QString(), "All|*.*", 1};
    request.save = true;
    QString button;
    int boxes = 0;
    QTimer answer;
    answer.setInterval(5);
    // Runs inside the dialog's own event loop every 5 ms. A modal window that is not the file
    // dialog counts as an unwanted question and is closed, since leaving it open would keep
    // ChooseFile from returning.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            auto* box = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons()) {
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                    button = b->text().remove('&');
                }
            }
            // Finds the name field of Qt's own widget dialog by its object name, so this depends
            // on the dialog not being a native one.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("taken.msg"));
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (modal != nullptr) {
            ++boxes;
            modal->close();
        }
    });
    answer.start();
    const std::optional<QString> chosen = prompts.ChooseFile(request);
    answer.stop();
    EXPECT_EQ(button, "Save");
    EXPECT_EQ(boxes, 0);
    ASSERT_TRUE(chosen.has_value());
    // Comparing QFileInfo objects compares the files they refer to, not the spelling of the paths.
    EXPECT_EQ(QFileInfo(*chosen), QFileInfo(Path("taken.msg")));
}

TEST_F(SaveAsExtensionTest, ANameWithoutExtensionTakesTheChosenFiltersOne) {
    struct Case {
        const char* typed;
        int filterIndex;
        const char* saved;
    };
    // Typed in the real dialog, with the filter chosen there.
    for (const Case c : {Case{"STATION", 2, "STATION.msg"}, Case{"STATION", 1, "STATION"},
                         Case{"STATION.TXT", 2, "STATION.TXT"}, Case{"old.msg", 2, "old.msg"}}) {
        SCOPED_TRACE(c.typed);
        QtPrompts prompts;
        // Each case starts on filter 2, *.msg. "STATION" staying bare with filter 1 therefore
        // shows that the filter picked in the dialog decides, not the one requested.
        FileDialogRequest request{"Save As", m_dir.path(), QString(),
                                  "All|*.*|Message File(*.msg)|*.msg", 2};
        request.save = true;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // Filter indexes count from 1 and nameFilters from 0: index 2 picks entry 1, the
                // message filter.
                dialog->selectNameFilter(dialog->nameFilters()[c.filterIndex - 1]);
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QLatin1String(c.typed));
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        answer.start();
        const std::optional<QString> chosen = prompts.ChooseFile(request);
        answer.stop();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(QFileInfo(*chosen).fileName(), QLatin1String(c.saved));
    }
    // Patterns of every file or of several kinds add nothing.
    EXPECT_EQ(WithFilterExtension("/d/a", "*.sch"), "/d/a.sch");
    EXPECT_EQ(WithFilterExtension("/d/a", "*.*"), "/d/a");
    EXPECT_EQ(WithFilterExtension("/d/a", "*.msg;*.sch"), "/d/a");
    EXPECT_EQ(WithFilterExtension("/d.x/a", "*.msg"), "/d.x/a.msg") << "a dot in a folder";
    // The filter string alternates description and pattern, so index 2 means the fourth field,
    // "*.msg". Index 3 below lies past the only pair and gives an empty pattern.
    EXPECT_EQ(FilterPattern("All|*.*|Message File(*.msg)|*.msg", 2), "*.msg");
    EXPECT_EQ(FilterPattern("All|*.*", 3), "");
}

}  // namespace
}  // namespace pavrix
