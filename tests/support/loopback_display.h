// Display 10, 2 x 80 tri-colour, reached over TCP at a panel played inside
// the test process, with no pause between frames: what the tests of a
// transfer to one display start from.
#pragma once

#include "core/settings.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/shared_state.h"

namespace pavrix::testing {

class LoopbackDisplayTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(panel.listening());
        DisplayTable[10] = {2, 80, 1, panel.address()};
        LinkSettings.SendMode = "TCPIP";
        LinkSettings.DelayPeriod = 0;
    }

    LoopbackPanel panel;
};

}  // namespace pavrix::testing
