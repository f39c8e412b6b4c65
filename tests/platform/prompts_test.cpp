/*
 * Checks that scripted prompts answer in place of a user, and that file dialog filters are turned
 * into the form Qt takes. A test queues its answers and file choices first. Calls on the object,
 * or through ActivePrompts() while it lives, then take them in order and are recorded for the test
 * to read back. Once the script has run out, questions get a declining answer and file dialogs
 * count as cancelled.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/prompts.h"
#include "platform/qt_prompts.h"
#include "tests/support/scripted_prompts.h"

namespace pavrix {
namespace {

TEST(ScriptedPrompts, RecordsMessagesAndAnswersFromTheScript) {
    ScriptedPrompts prompts;
    prompts.Answer(PromptAnswer::Yes);
    prompts.Answer(PromptAnswer::Cancel);

    // Goes through the free function, so it also shows that the message reaches the scripted
    // object and gets the default title and no icon.
    ShowMessage(QStringLiteral("File not found!"));
    EXPECT_EQ(prompts.Message(QStringLiteral("Save it now?"), QString(), PromptIcon::Question,
                              PromptButtons::YesNoCancel),
              PromptAnswer::Yes);
    // An Ok message takes nothing from the script. Yes went to the question before it, and the
    // queued Cancel must still be there for the OkCancel question that follows.
    EXPECT_EQ(ActivePrompts().Message(QStringLiteral("Done"), QStringLiteral("Send"),
                                      PromptIcon::Information, PromptButtons::Ok),
              PromptAnswer::Ok);
    EXPECT_EQ(prompts.Message(QStringLiteral("Go on?"), QStringLiteral("Send"), PromptIcon::Warning,
                              PromptButtons::OkCancel),
              PromptAnswer::Cancel);
    EXPECT_EQ(prompts.unansweredQuestions(), 0);

    ASSERT_EQ(prompts.messages().size(), 4u);
    const RecordedMessage& first = prompts.messages()[0];
    EXPECT_EQ(first.text, "File not found!");
    EXPECT_EQ(first.title, kDefaultTitle);
    EXPECT_EQ(first.icon, PromptIcon::None);
    EXPECT_EQ(first.buttons, PromptButtons::Ok);
    const RecordedMessage& question = prompts.messages()[1];
    // The question was asked with an empty title, yet the record holds the default one: the
    // default is filled in before recording.
    EXPECT_EQ(question.title, kDefaultTitle);
    EXPECT_EQ(question.icon, PromptIcon::Question);
    EXPECT_EQ(question.buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompts.messages()[2].title, "Send");
    EXPECT_EQ(prompts.messages()[2].icon, PromptIcon::Information);
    EXPECT_EQ(prompts.messages()[3].buttons, PromptButtons::OkCancel);
}

TEST(ScriptedPrompts, UnscriptedQuestionsTakeTheSafeAnswer) {
    ScriptedPrompts prompts;
    EXPECT_EQ(prompts.Message("q", "", PromptIcon::Question, PromptButtons::YesNo),
              PromptAnswer::No);
    EXPECT_EQ(prompts.Message("q", "", PromptIcon::Question, PromptButtons::YesNoCancel),
              PromptAnswer::Cancel);
    EXPECT_EQ(prompts.Message("q", "", PromptIcon::None, PromptButtons::OkCancel),
              PromptAnswer::Cancel);
    EXPECT_EQ(prompts.Message("m", "", PromptIcon::None, PromptButtons::Ok), PromptAnswer::Ok);
    // Three, not four: the Ok message leaves no choice to make, so it does not count as an
    // unanswered question.
    EXPECT_EQ(prompts.unansweredQuestions(), 3);
    prompts.Beep();
    EXPECT_EQ(prompts.beeps(), 1);
    prompts.clear();
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(prompts.unansweredQuestions(), 0);
    EXPECT_EQ(prompts.beeps(), 0);
}

TEST(ScriptedPrompts, FileDialogsFollowTheScript) {
    ScriptedPrompts prompts;
    prompts.ChooseNext(QStringLiteral("/tmp/a.msg"));
    prompts.ChooseNext(QString());
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.filter = QStringLiteral("All|*.*|Message File(*.msg)|*.msg");
    request.filterIndex = 2;
    EXPECT_EQ(ActivePrompts().ChooseFile(request), QStringLiteral("/tmp/a.msg"));
    // The queued null path acts as Cancel. The next call finds the script empty and gives the same
    // result, and both are still recorded, hence three dialogs below.
    EXPECT_EQ(prompts.ChooseFile(request), std::nullopt);
    EXPECT_EQ(prompts.ChooseFile(request), std::nullopt);
    ASSERT_EQ(prompts.fileDialogs().size(), 3u);
    EXPECT_EQ(prompts.fileDialogs()[0].title, "Open");
    EXPECT_EQ(prompts.fileDialogs()[0].filterIndex, 2);
}

TEST(ScriptedPrompts, InstallsItselfForItsLifetime) {
    const void* destroyed = nullptr;
    {
        ScriptedPrompts prompts;
        EXPECT_EQ(&ActivePrompts(), &prompts);
        destroyed = &prompts;
    }
    // The object is gone by now, so its address is just compared, not followed.
    EXPECT_NE(static_cast<const void*>(&ActivePrompts()), destroyed);
    EXPECT_EQ(ActivePrompts().ChooseFile(FileDialogRequest{}), std::nullopt);
}

TEST(FileDialogNameFilters, LabelPatternPairs) {
    EXPECT_EQ(FileDialogNameFilters(QStringLiteral("All|*.*|Message File(*.msg)|*.msg")),
              (QStringList{"All (*)", "Message File(*.msg)"}));
    // A label that already shows its pattern in brackets is kept. Since "*.*" becomes "*", the
    // label "Old(*.*)" does not show the translated pattern and gets "(*)" added.
    EXPECT_EQ(FileDialogNameFilters(QStringLiteral("Sch File(*.Sch)|*.Sch|Old(*.*)|*.*")),
              (QStringList{"Sch File(*.Sch)", "Old(*.*) (*)"}));
    // Semicolons between patterns become spaces, and a last label without a pattern is dropped.
    EXPECT_EQ(FileDialogNameFilters(QStringLiteral("Files|*.msg;*.sch|Dangling")),
              QStringList{"Files (*.msg *.sch)"});
    EXPECT_TRUE(FileDialogNameFilters(QString()).isEmpty());
}

}  // namespace
}  // namespace pavrix
