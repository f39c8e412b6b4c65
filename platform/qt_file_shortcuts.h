// The keys of an editor's file buttons.
#pragma once

class QAbstractButton;
class QWidget;

namespace pavrix {

struct FileButtons {
    QAbstractButton* newFile;
    QAbstractButton* open;
    QAbstractButton* save;
    QAbstractButton* saveAs;
};

// Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+Shift+S anywhere in the editor window
// press its New, Open, Save and Save As buttons; a disabled button stays
// unpressed. Each button's tool tip names its key.
void AddFileShortcuts(QWidget& editor, const FileButtons& buttons);

}  // namespace pavrix
