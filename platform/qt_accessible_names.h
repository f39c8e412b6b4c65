// Names for screen readers, taken from the captions a sighted user reads.
#pragma once

#include <QString>

class QWidget;

namespace pavrix {

// The caption as a name: without its mnemonic '&', the blanks around it and a
// closing colon ("Row :" is "Row").
QString NameFromCaption(const QString& caption);

// Names every control of the window that has no name of its own after its
// buddy label, or after the group box it is the only control of. Run it once
// the captions are final, after the language file's have replaced them.
void NameControlsAfterLabels(QWidget& window);

}  // namespace pavrix
