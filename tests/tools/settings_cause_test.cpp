// pavrix-send names the settings file that it could not read, beside the
// refusal that follows from it, rather than only the display it then lacks.
#include <gtest/gtest.h>

#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

class SettingsCauseTest : public testing::ProgramDirTest {};

TEST_F(SettingsCauseTest, AnAbsentSettingsFileIsNamedWithItsCause) {
    const QString settings = Path(QStringLiteral("missing/pavrix.ini"));
    const testing::SendResult run =
        testing::RunSender({"--settings", settings, "poll", "--id", "1"});
    EXPECT_EQ(run.status, kExitInvalid);
    EXPECT_EQ(run.err, "pavrix-send: Cannot read the settings file " + settings.toStdString() +
                           ": No such file or directory.\n"
                           "pavrix-send: display 1 is not configured\n");
}

}  // namespace
}  // namespace pavrix
