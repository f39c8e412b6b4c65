/*
 * Points the program at a temporary folder for the length of one test. Set-up resets the shared
 * globals and only then sets the folder; tear-down resets them again and clears the folder's path,
 * so that no later test inherits a folder that goes away with the fixture.
 */
#include "tests/support/shared_state.h"

#include <QFile>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "pages/page_transmission.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"

namespace pavrix::testing {

void ResetSharedState() {
    DisplayTable = {};
    LinkSettings = {};
    LanguageOn = false;
    SetSettingsFilePath(QString());
    ForgetFileDialogChoices();
}

void ProgramDirTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    ResetSharedState();
    SetProgramDir(m_dir.path());
    m_prompts.clear();
}

void ProgramDirTest::TearDown() {
    ResetSharedState();
    SetProgramDir(QString());
}

QString ProgramDirTest::Path(const QString& name) const { return m_dir.filePath(name); }

void ProgramDirTest::WriteFile(const QString& name, std::string_view bytes) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string ProgramDirTest::ReadFile(const QString& name) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

}  // namespace pavrix::testing
