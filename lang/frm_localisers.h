// What every window's caption localiser uses: its controls' captions read
// from the window's section of the language file.
#pragma once

#include <QString>
#include <initializer_list>

class QComboBox;
class QWidget;

namespace pavrix {

struct CaptionKey {
    const char* key;
    QWidget* control;
};

enum class Weight { Designed, Regular };

// Each key in order, with the control's current caption as its default. The
// rows marked not bold switch to regular weight, whether the key is there or not.
void ApplyCaptions(const QString& section, std::initializer_list<CaptionKey> rows,
                   Weight weight = Weight::Designed);

// Entry i of a drop-down list from key `prefix` + "(i)", the entry itself by default.
void ApplyListEntries(const QString& section, const QString& prefix, QComboBox& list);

}  // namespace pavrix
