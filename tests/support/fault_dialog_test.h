// What the fault tests of the send and command dialogs share: the fault and
// wire of the case, the settings of its two panels, a Send click with the
// messages it showed, and the check that the dialog is usable again.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTest>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "tests/support/fault_wires.h"
#include "tests/support/shared_state.h"
#include "tests/support/transfer_wait.h"

namespace pavrix::testing {

class FaultDialogTest : public ProgramDirTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    const FaultRow& row() const { return std::get<0>(GetParam()); }
    Wire wire() const { return std::get<1>(GetParam()); }

    // Both panels of the case as displays of `dimension`, loaded.
    void WriteSettings(std::string_view dimension) {
        WriteFile(QStringLiteral("pavrix.ini"), m_wires.Settings(std::string(dimension)));
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        LoadSettings();
    }

    // Clicks Send and gives the messages that the dialog showed.
    std::vector<QString> SendMessages(QAbstractButton* send) {
        m_prompts.clear();
        if (const auto* dialog = qobject_cast<const TransferDialog*>(send->window())) {
            ClickAndWait(*dialog, send);
        } else {
            QTest::mouseClick(send, Qt::LeftButton);
        }
        std::vector<QString> texts;
        for (const RecordedMessage& message : m_prompts.messages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    // Clicks Send and gives the one message that the dialog showed.
    QString SendMessage(QAbstractButton* send) {
        const std::vector<QString> texts = SendMessages(send);
        EXPECT_EQ(texts.size(), 1u);
        return texts.empty() ? QString() : texts.back();
    }

    // The controls enabled again, the normal pointer, the status empty after a
    // success (when the dialog has one: a failure keeps its last status) and
    // both links closed.
    static void ExpectUsable(std::initializer_list<const QWidget*> controls, const QLabel* status,
                             const TransferDialog& dialog, bool succeeded = true) {
        for (const QWidget* control : controls) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (status && succeeded) {
            EXPECT_TRUE(status->text().isEmpty());
        }
        // The link went with the transfer that owned it.
        EXPECT_FALSE(dialog.transferRunning());
    }

    FaultWires m_wires{wire()};
};

}  // namespace pavrix::testing
