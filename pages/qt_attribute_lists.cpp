#include "pages/qt_attribute_lists.h"

#include <QComboBox>

#include "pages/char_canvas.h"

namespace pavrix {

namespace {

template <std::size_t N>
void FillList(QComboBox& list, const std::array<const char*, N>& entries) {
    for (const char* entry : entries) {
        list.addItem(QString::fromLatin1(entry));
    }
    // On an empty list the first addItem already selects entry 0 and fires
    // currentIndexChanged(0); this covers a list that had entries before.
    list.setCurrentIndex(0);
}

}  // namespace

void FillColorList(QComboBox& list) { FillList(list, kColorEntries); }

void FillSizeList(QComboBox& list) { FillList(list, kSizeEntries); }

}  // namespace pavrix
