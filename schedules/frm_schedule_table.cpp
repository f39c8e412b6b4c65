// The sequence table of the Schedule editor and the entry buttons.
#include <QTableWidgetItem>

#include "schedules/frm_schedule.h"

namespace pavrix {

void frmSchedule::SetTableCell(int row, int column, const QString& text) {
    if (row == 0 && column > 0) {
        GridSeqTable->horizontalHeaderItem(column - 1)->setText(text);
        return;
    }
    if (column == 0 && row > 0) {
        GridSeqTable->verticalHeaderItem(row - 1)->setText(text);
        return;
    }
    if (row > 0 && column > 0) {
        QTableWidgetItem* item = GridSeqTable->item(row - 1, column - 1);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            GridSeqTable->setItem(row - 1, column - 1, item);
        }
        item->setText(text);
        GridSeqTable->setCurrentCell(row - 1, column - 1);
    }
}

QString frmSchedule::TableCellText(int row, int column) const {
    const QTableWidgetItem* item = row == 0      ? GridSeqTable->horizontalHeaderItem(column - 1)
                                   : column == 0 ? GridSeqTable->verticalHeaderItem(row - 1)
                                                 : GridSeqTable->item(row - 1, column - 1);
    return item == nullptr ? QString() : item->text();
}

int frmSchedule::TableRowCount() const { return GridSeqTable->rowCount() + 1; }
void frmSchedule::RefreshSeqTable() {}
void frmSchedule::SelectTableRow(int) {}
int frmSchedule::SelectedRow() const { return 0; }
int frmSchedule::FirstVisibleEntryRow() const { return 1; }
void frmSchedule::ScrollToEntryRow(int) {}
void frmSchedule::onButAddClicked() {}
void frmSchedule::onButInsertClicked() {}
void frmSchedule::onButDeleteClicked() {}
void frmSchedule::onButClearClicked() {}
void frmSchedule::onTableClicked(int, int) {}
void frmSchedule::onTableDoubleClicked(int, int) {}
void frmSchedule::Clear() {}
std::optional<std::string> frmSchedule::ChooseEntryFile(const QString&, int, const char*) {
    return std::nullopt;
}
bool frmSchedule::AskProperties() { return false; }

}  // namespace pavrix
