// A click that starts a transfer returns at once; these wait for its end.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "transfer/qt_transfer_dialog.h"

namespace pavrix::testing {

// Waits until the window's transfer (if any) has ended: its messages told,
// its link closed, the window usable.
inline bool WaitForTransferEnd(const TransferDialog& dialog, int timeoutMs = 60000) {
    return QTest::qWaitFor([&] { return !dialog.transferRunning(); }, timeoutMs);
}

// Clicks the button and waits for the transfer that it started.
inline void ClickAndWait(const TransferDialog& dialog, QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(WaitForTransferEnd(dialog)) << "the transfer did not end";
}

}  // namespace pavrix::testing
