/*
 * Lists the configured displays in a combo box in ascending ID order, decoding each entry text
 * from code page 1252.
 */
#include "core/qt_display_id_list.h"

#include <QComboBox>

#include "core/settings.h"
#include "platform/code_page.h"

namespace pavrix {

void FillDisplayIdList(QComboBox& list, bool withAddress) {
    for (const std::string& entry : DisplayIdListEntries(withAddress)) {
        list.addItem(FromCp1252(entry));
    }
    if (list.count() > 0) {
        list.setCurrentIndex(0);
    }
}

}  // namespace pavrix
