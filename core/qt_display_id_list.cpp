/*
 * Lists the configured displays in a combo box and draws their entries in aligned columns. Each
 * item holds the shown text with its colour word translated, the display id, and the untranslated
 * entry. ChosenDisplayId and ChosenDisplayEntry read the last two back, so callers do not depend
 * on the language. The columns exist only in the drawing: the delegate splits the shown text each
 * time it paints or measures an item.
 */
#include "core/qt_display_id_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/code_page.h"

namespace pavrix {

namespace {

// One above Qt::UserRole, where addItem stores the display id.
constexpr int kEntryRole = Qt::UserRole + 1;

QStringList Parts(const QString& entry) {
    // A single blank does not separate, so a part may contain one: "1  Tri  a b" gives "1", "Tri"
    // and "a b".
    static const QRegularExpression separator(QStringLiteral("\t| {2,}"));
    return entry.split(separator, Qt::SkipEmptyParts);
}

// The entry text stays the item's own (it is what a window reads back); only
// the drawing puts its parts in columns as wide as the widest of each.
class IdColumnsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // The parts are taken before the text is cleared. The style then draws the item without
        // text, with its background and selection, and the parts are painted over it.
        const QStringList parts = Parts(item.text);
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const std::vector<int> lefts = Lefts(*index.model(), item.fontMetrics);
        // The view uses the same painter for other items, so font and pen are restored at the end.
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(
            item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const int left = i < qsizetype(lefts.size()) ? lefts[std::size_t(i)] : 0;
            painter->drawText(text.adjusted(left, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              parts[i]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const std::vector<int> lefts = Lefts(*index.model(), option.fontMetrics);
        const QStringList parts = Parts(index.data().toString());
        if (!lefts.empty() && !parts.isEmpty()) {
            const qsizetype last = std::min(parts.size(), qsizetype(lefts.size())) - 1;
            // Only ever widens the item: the start of its last column, that part's own width and
            // two gaps.
            size.setWidth(
                std::max(size.width(), lefts[std::size_t(last)] +
                                           option.fontMetrics.horizontalAdvance(parts[last]) +
                                           2 * Gap(option.fontMetrics)));
        }
        return size;
    }

private:
    static int Gap(const QFontMetrics& metrics) {
        return metrics.horizontalAdvance(QStringLiteral("   "));
    }

    // Where each column starts: after the widest part of the one before.
    static std::vector<int> Lefts(const QAbstractItemModel& model, const QFontMetrics& metrics) {
        std::vector<int> widths;
        // Every row is measured, not just the one being drawn, so that all items arrive at the
        // same columns.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QStringList parts = Parts(model.index(row, 0).data().toString());
            // Rows may have different numbers of parts; the list of widths only grows.
            widths.resize(std::max(widths.size(), std::size_t(parts.size())), 0);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                widths[std::size_t(i)] =
                    std::max(widths[std::size_t(i)], metrics.horizontalAdvance(parts[i]));
            }
        }
        std::vector<int> lefts(widths.size(), 0);
        // Widths of 20, 30 and 50 with a gap of 9 give the starts 0, 29 and 68.
        for (std::size_t i = 1; i < widths.size(); ++i) {
            lefts[i] = lefts[i - 1] + widths[i - 1] + Gap(metrics);
        }
        return lefts;
    }
};

}  // namespace

// Appends to the list without clearing it. The entries reflect DisplayTable at the time of the
// call.
void FillDisplayIdList(QComboBox& list, bool withAddress) {
    for (int id = 0; id < kDisplayCount; ++id) {
        const DisplayEntry& display = DisplayTable[std::size_t(id)];
        if (!display.configured()) {
            continue;
        }
        const QString entry = FromCp1252(DisplayIdListEntry(id, withAddress));
        // The colour word comes before the address: the first one is it.
        QString shown = entry;
        const QString color = QLatin1String(ColorTypeText(display.ColorType));
        // Only the shown copy is translated; entry keeps the original word for ChosenDisplayEntry.
        shown.replace(shown.indexOf(color), color.size(), LangTranslate(color));
        list.addItem(shown, id);
        list.setItemData(list.count() - 1, entry, kEntryRole);
    }
    if (list.count() > 0) {
        list.setCurrentIndex(0);
    }
    ShowIdColumns(*list.view());
}

// The result is -1 when nothing is chosen, as in an empty list.
int ChosenDisplayId(const QComboBox& list) {
    return list.currentIndex() < 0 ? -1 : list.currentData().toInt();
}

std::string ChosenDisplayEntry(const QComboBox& list) {
    return list.currentIndex() < 0 ? std::string()
                                   : ToCp1252Lossy(list.currentData(kEntryRole).toString());
}

void ShowIdColumns(QAbstractItemView& view) {
    // Testing the type lets repeated calls keep the delegate already installed. A view does not
    // own its delegate, so the new one gets the view as parent and is deleted with it.
    if (dynamic_cast<IdColumnsDelegate*>(view.itemDelegate()) == nullptr) {
        view.setItemDelegate(new IdColumnsDelegate(&view));
    }
}

}  // namespace pavrix
