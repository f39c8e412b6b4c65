// What the three editors share through PromptedEditor: saving that never
// replaces another file unasked, the title, the recent files.
#include "platform/qt_prompted_editor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

#include "core/recent_files.h"
#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "schedules/frm_delay.h"
#include "schedules/frm_schedule.h"
#include "scrolling/frm_shift_msg.h"
#include "tests/support/controls.h"
#include "tests/support/editor_window.h"
#include "tests/support/modal.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::AnswerNextModal;

// A settings file with a comment and a section after the dimensions, which
// the recent-files list must leave as they are.
constexpr const char* kSettings =
    "; kept as it is\r\n"
    "[Dimension Config]\r\n"
    "ID001=2x080,Mono\r\n"
    "\r\n"
    "[Serial Devices]\r\n"
    "COM1=/dev/ttyUSB0\r\n";

constexpr const char* kForeign = "written by another program\r\n";

// New through the Set Dimension dialog, its first entry (2 x 80).
void NewThroughDimensionDialog(QPushButton* butNew) {
    bool answered = false;
    AnswerNextModal<frmDimension>([&answered](frmDimension& dialog) {
        answered = true;
        testing::Control<QListWidget>(dialog, "List1")->setCurrentRow(0);
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
    });
    QTest::mouseClick(butNew, Qt::LeftButton);
    ASSERT_TRUE(answered);
}

void TypeInto(QWidget* area, const QString& text) {
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    QTest::keyClicks(area, text);
}

struct MessageEditor {
    using Editor = frmMsgEditor;
    static constexpr const char* kDefaultName = "NEW.MSG";
    static constexpr const char* kCaption = "Message Editor";
    static constexpr RecentKind kRecent = RecentKind::Message;
    static std::string FileBytes(const std::string& text) {
        return "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CA>" + text +
               "\r\n<L02>\r\n";
    }
    static void New(Editor& editor) { NewThroughDimensionDialog(editor.butNew); }
    static void Change(Editor& editor, ScriptedPrompts&, const QString&) {
        TypeInto(editor.findChild<QWidget*>(QStringLiteral("Picture1_1")), QStringLiteral("X"));
    }
};

struct ScheduleEditor {
    using Editor = frmSchedule;
    static constexpr const char* kDefaultName = "NEW.SCH";
    static constexpr const char* kCaption = "Schedule";
    static constexpr RecentKind kRecent = RecentKind::Schedule;
    static std::string FileBytes(const std::string& text) {
        return "*** Pavrix Schedule File ***\r\nWeek = 3\r\nHour = 7\r\nMin =30\r\nRow = 2\r\n"
               "Col = 80\r\nNo of Sequence = 1\r\n" +
               std::string(100, ' ') + "\r\n1\r\n" + text + "\r\n";
    }
    static void New(Editor& editor) { NewThroughDimensionDialog(editor.butNew); }
    // Adds an entry: a schedule without one is not saved.
    static void Change(Editor& editor, ScriptedPrompts& prompts, const QString& folder) {
        const QString path = folder + QStringLiteral("/entry.msg");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MessageEditor::FileBytes("E").c_str());
        file.close();
        prompts.ChooseNext(path);
        AnswerNextModal<frmDelay>([](frmDelay& dialog) {
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
        });
        QTest::mouseClick(editor.butAdd, Qt::LeftButton);
    }
};

struct ScrollingEditor {
    using Editor = frmShiftMsg;
    static constexpr const char* kDefaultName = "NEW.SRL";
    static constexpr const char* kCaption = "Scrolling Message Editor";
    static constexpr RecentKind kRecent = RecentKind::Scrolling;
    static std::string FileBytes(const std::string& text) {
        return "*** Pavrix Shift Message File ***\r\n<SA><CA>" + text + "\r\n";
    }
    static void New(Editor& editor) { QTest::mouseClick(editor.butNew, Qt::LeftButton); }
    static void Change(Editor& editor, ScriptedPrompts&, const QString&) {
        TypeInto(editor.Picture1, QStringLiteral("X"));
    }
};

template <class Kind>
class PromptedEditorTest : public testing::EditorWindowTest<typename Kind::Editor> {
protected:
    using Editor = typename Kind::Editor;
    using Base = testing::EditorWindowTest<Editor>;
    using Base::Activate;
    using Base::editor;
    using Base::m_dir;
    using Base::m_prompts;
    using Base::Path;

    void SetUp() override {
        Base::SetUp();
        this->WriteFile(QStringLiteral("pavrix.ini"), kSettings);
        this->OpenEditor();
    }

    void Click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        Activate();
    }

    void Change() {
        Kind::Change(*editor, m_prompts, m_dir.path());
        Activate();
    }

    // A new document with one change, never saved.
    void NewChangedDocument() {
        Kind::New(*editor);
        Activate();
        Change();
        ASSERT_TRUE(editor->Modified());
    }

    QString DefaultPath() const {
        return QDir::toNativeSeparators(Path(QLatin1String(Kind::kDefaultName)));
    }
    QString ShownFile() const { return editor->lblFileName->text(); }

    // The questions asked, in order.
    std::vector<QString> Questions() const {
        std::vector<QString> texts;
        for (const RecordedMessage& message : m_prompts.messages()) {
            if (message.buttons != PromptButtons::Ok) {
                texts.push_back(message.text);
            }
        }
        return texts;
    }
};

using EditorKinds = ::testing::Types<MessageEditor, ScheduleEditor, ScrollingEditor>;
TYPED_TEST_SUITE(PromptedEditorTest, EditorKinds);

// Save As asks in save mode; a chosen file that exists is replaced only after
// Yes, and No leaves it, the document, its name and its mark as they were.
TYPED_TEST(PromptedEditorTest, SaveAsReplacesAnExistingFileOnlyAfterYes) {
    this->NewChangedDocument();
    this->WriteFile(QStringLiteral("taken"), kForeign);
    const QString title = this->editor->windowTitle();

    this->m_prompts.clear();
    this->m_prompts.ChooseNext(this->Path(QStringLiteral("taken")));
    this->m_prompts.Answer(PromptAnswer::No);
    this->Click(this->editor->butSaveAs);
    ASSERT_EQ(this->m_prompts.fileDialogs().size(), 1u);
    EXPECT_TRUE(this->m_prompts.fileDialogs()[0].save);
    ASSERT_EQ(this->m_prompts.messages().size(), 1u);
    const RecordedMessage& question = this->m_prompts.messages()[0];
    EXPECT_EQ(question.text, "Replace taken?");
    EXPECT_EQ(question.buttons, PromptButtons::YesNo);
    EXPECT_EQ(question.icon, PromptIcon::Question);
    EXPECT_EQ(this->ReadFile(QStringLiteral("taken")), kForeign);
    EXPECT_EQ(this->ShownFile(), this->DefaultPath());
    EXPECT_TRUE(this->editor->Modified());
    EXPECT_EQ(this->editor->windowTitle(), title);

    this->m_prompts.clear();
    this->m_prompts.ChooseNext(this->Path(QStringLiteral("taken")));
    this->m_prompts.Answer(PromptAnswer::Yes);
    this->Click(this->editor->butSaveAs);
    EXPECT_EQ(this->Questions(), std::vector<QString>{"Replace taken?"});
    EXPECT_NE(this->ReadFile(QStringLiteral("taken")), kForeign);
    EXPECT_EQ(this->ShownFile(), this->Path(QStringLiteral("taken")));
    EXPECT_FALSE(this->editor->Modified());

    // A name that is free is taken as typed, without a question.
    this->Change();
    this->m_prompts.clear();
    this->m_prompts.ChooseNext(this->Path(QStringLiteral("fresh")));
    this->Click(this->editor->butSaveAs);
    EXPECT_TRUE(this->m_prompts.messages().empty());
    EXPECT_FALSE(this->ReadFile(QStringLiteral("fresh")).empty());
    EXPECT_EQ(this->ShownFile(), this->Path(QStringLiteral("fresh")));
}

// A new document's default name may hold a file that it did not write: Save
// and the save question's Yes ask before replacing it, and only then.
TYPED_TEST(PromptedEditorTest, TheDefaultNameIsReplacedUnaskedOnlyOnceThisDocumentWroteIt) {
    this->WriteFile(QLatin1String(TypeParam::kDefaultName), kForeign);
    this->NewChangedDocument();

    this->m_prompts.clear();
    this->m_prompts.Answer(PromptAnswer::No);
    this->Click(this->editor->butSave);
    const QString question = QStringLiteral("Replace %1?").arg(TypeParam::kDefaultName);
    EXPECT_EQ(this->Questions(), std::vector<QString>{question});
    EXPECT_EQ(this->ReadFile(QLatin1String(TypeParam::kDefaultName)), kForeign);
    EXPECT_TRUE(this->editor->Modified());

    // Exit: Yes to the save question, No to replacing: nothing is written and
    // the editor stays open.
    this->m_prompts.clear();
    this->m_prompts.Answer(PromptAnswer::Yes);
    this->m_prompts.Answer(PromptAnswer::No);
    this->Click(this->editor->butExit);
    ASSERT_EQ(this->Questions().size(), 2u);
    EXPECT_EQ(this->Questions().back(), question);
    EXPECT_EQ(this->ReadFile(QLatin1String(TypeParam::kDefaultName)), kForeign);
    EXPECT_TRUE(this->editor->isVisible());
    EXPECT_TRUE(this->editor->Modified());

    this->m_prompts.clear();
    this->m_prompts.Answer(PromptAnswer::Yes);
    this->Click(this->editor->butSave);
    EXPECT_EQ(this->Questions(), std::vector<QString>{question});
    const std::string saved = this->ReadFile(QLatin1String(TypeParam::kDefaultName));
    EXPECT_NE(saved, kForeign);
    EXPECT_FALSE(this->editor->Modified());

    // The file is now this document's own.
    this->Change();
    this->m_prompts.clear();
    this->Click(this->editor->butSave);
    EXPECT_TRUE(this->Questions().empty());
    EXPECT_NE(this->ReadFile(QLatin1String(TypeParam::kDefaultName)), saved);

    // The next new document did not write it.
    this->NewChangedDocument();
    this->m_prompts.clear();
    this->Click(this->editor->butSave);
    EXPECT_EQ(this->Questions(), std::vector<QString>{question});
    EXPECT_TRUE(this->editor->Modified());
}

// A new document whose default name is free is written at once, as ever.
TYPED_TEST(PromptedEditorTest, AFreeDefaultNameIsWrittenWithoutAQuestion) {
    this->NewChangedDocument();
    this->m_prompts.clear();
    this->Click(this->editor->butSave);
    EXPECT_TRUE(this->m_prompts.messages().empty());
    EXPECT_FALSE(this->ReadFile(QLatin1String(TypeParam::kDefaultName)).empty());
    EXPECT_FALSE(this->editor->Modified());
}

// The title names the file and marks a document that differs from it; the
// caption set on the window (the language file's) stays after the name.
TYPED_TEST(PromptedEditorTest, TheTitleNamesTheFileAndMarksChanges) {
    const QString caption = QLatin1String(TypeParam::kCaption);
    const QString name = QLatin1String(TypeParam::kDefaultName);
    this->NewChangedDocument();
    EXPECT_EQ(this->editor->windowTitle(), name + "* - " + caption);
    this->Click(this->editor->butSave);
    EXPECT_EQ(this->editor->windowTitle(), name + " - " + caption);

    this->editor->setWindowTitle(QStringLiteral("Editor"));
    EXPECT_EQ(this->editor->windowTitle(), name + " - Editor");
    EXPECT_EQ(this->editor->Caption(), "Editor");

    this->WriteFile(QStringLiteral("other.file"), TypeParam::FileBytes("HELLO"));
    this->m_prompts.ChooseNext(this->Path(QStringLiteral("other.file")));
    this->Click(this->editor->butOpen);
    EXPECT_EQ(this->editor->windowTitle(), "other.file - Editor");
}

// New, Open and a recent file ask before they drop unsaved changes: Cancel
// keeps the document as it is, and No goes on without writing it.
TYPED_TEST(PromptedEditorTest, NewAndOpenAskBeforeDroppingChanges) {
    this->WriteFile(QStringLiteral("kept.file"), TypeParam::FileBytes("KEPT"));
    this->m_prompts.ChooseNext(this->Path(QStringLiteral("kept.file")));
    this->Click(this->editor->butOpen);
    this->NewChangedDocument();

    testing::DialogCloser closer(this->editor.get());
    RecentFilesButton* recent = this->editor->butRecent;
    recent->Refresh();
    ASSERT_FALSE(recent->menu()->actions().empty());
    const auto openRecent = [this, recent] {
        recent->menu()->actions()[0]->trigger();
        this->Activate();
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"New", [this] { this->Click(this->editor->butNew); }},
        {"Open", [this] { this->Click(this->editor->butOpen); }},
        {"Recent", openRecent},
    };
    for (const auto& [name, way] : ways) {
        this->m_prompts.clear();
        this->m_prompts.Answer(PromptAnswer::Cancel);
        way();
        EXPECT_EQ(this->Questions(), std::vector<QString>{"File not saved. Save it now?"}) << name;
        EXPECT_TRUE(this->m_prompts.fileDialogs().empty()) << name;
        EXPECT_EQ(closer.closed(), 0) << name;
        EXPECT_EQ(this->ShownFile(), this->DefaultPath()) << name;
        EXPECT_TRUE(this->editor->Modified()) << name;
    }

    this->m_prompts.clear();
    this->m_prompts.Answer(PromptAnswer::No);
    openRecent();
    EXPECT_EQ(this->ShownFile(), this->Path(QStringLiteral("kept.file")));
    EXPECT_FALSE(this->editor->Modified());
    EXPECT_FALSE(QFile::exists(this->DefaultPath()));
}

// Open and Save put the file first in the editor's recent list, which is
// kept in the settings file below its other lines; the list opens a file.
TYPED_TEST(PromptedEditorTest, RecentFilesOpenFromTheListAndAMissingOneIsDropped) {
    for (const char* name : {"one.file", "two.file"}) {
        this->WriteFile(QLatin1String(name), TypeParam::FileBytes(name));
        this->m_prompts.ChooseNext(this->Path(QLatin1String(name)));
        this->Click(this->editor->butOpen);
    }
    EXPECT_EQ(RecentFiles(TypeParam::kRecent),
              (QStringList{this->Path("two.file"), this->Path("one.file")}));
    const std::string settings = this->ReadFile(QStringLiteral("pavrix.ini"));
    EXPECT_EQ(settings.substr(0, std::string(kSettings).size()), kSettings);

    RecentFilesButton* button = this->editor->butRecent;
    EXPECT_EQ(button->accessibleName(), "Recent Files");
    EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
    this->editor->butOpen->setFocus();
    QTest::keyClick(this->editor->butOpen, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button);

    button->Refresh();
    QList<QAction*> actions = button->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[1]->text().startsWith("&2 one.file"));
    actions[1]->trigger();
    this->Activate();
    EXPECT_EQ(this->ShownFile(), this->Path("one.file"));
    EXPECT_EQ(RecentFiles(TypeParam::kRecent).front(), this->Path("one.file"));

    // A file gone since is refused as Open refuses it, and leaves the list.
    QFile::remove(this->Path("two.file"));
    button->Refresh();
    actions = button->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    this->m_prompts.clear();
    actions[1]->trigger();
    ASSERT_EQ(this->m_prompts.messages().size(), 1u);
    EXPECT_EQ(this->m_prompts.messages()[0].text, "File not found!");
    EXPECT_EQ(this->ShownFile(), this->Path("one.file"));
    EXPECT_FALSE(this->editor->Modified());
    EXPECT_EQ(RecentFiles(TypeParam::kRecent), QStringList{this->Path("one.file")});
    button->Refresh();
    EXPECT_EQ(button->menu()->actions().size(), 1);
}

}  // namespace
}  // namespace pavrix
