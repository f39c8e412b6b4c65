// Every test that touches the shared state starts from a clean one.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <string>
#include <string_view>

#include "tests/support/scripted_prompts.h"

namespace pavrix::testing {

// Puts the shared globals back to their start-up values.
void ResetSharedState();

// A fresh program folder (settings and language file) and scripted prompts.
class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString& name) const;
    void WriteFile(const QString& name, std::string_view bytes) const;
    std::string ReadFile(const QString& name) const;

    QTemporaryDir m_dir;
    ScriptedPrompts m_prompts;
};

}  // namespace pavrix::testing
