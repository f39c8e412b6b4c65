// Editor windows shown as the operator sees them: active, so that keys and
// modal dialogs reach them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "link/link_factory.h"
#include "tests/support/shared_state.h"

namespace pavrix::testing {

// Shows `window` and waits until it is the active window.
inline void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A fresh program folder whose settings offer one two-line panel of 80
// columns, the dimension a new page asks for.
class TwoLinePanelTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID001=2x080,Mono\r\n");
    }

    static void Show(QWidget& window) { ShowActive(window); }
};

// One editor of type `Editor`, opened by OpenEditor once the settings are
// written, shown active, and closed before the program folder goes.
template <class Editor>
class EditorWindowTest : public ProgramDirTest {
protected:
    // Its Send dialogs' transfers tick every `tickMs`.
    void OpenEditor(int tickMs = kTickIntervalMs) {
        editor = std::make_unique<Editor>(LinkFactory::FromSettings(tickMs));
        editor->show();
        Activate();
    }

    void TearDown() override {
        editor.reset();
        ProgramDirTest::TearDown();
    }

    void Activate() {
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }

    std::unique_ptr<Editor> editor;
};

}  // namespace pavrix::testing
