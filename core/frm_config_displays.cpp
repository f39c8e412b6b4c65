// The configuration dialog's list of displays: the fields of one, Add >>
// and Remove.
#include <QSignalBlocker>
#include <algorithm>

#include "core/config_rules.h"
#include "core/frm_config.h"
#include "lang/lang_file.h"
#include "platform/code_page.h"
#include "platform/prompts.h"

namespace pavrix {

// Fills the dialog when it opens. ShowGroupsOf(0) runs before the id list is built, so the group
// list and the name are filled even when no display is configured and SelectIdLine is never
// reached.
void frmConfig::LoadDisplays() {
    m_table = DisplayTable;
    m_naming = LoadDisplayNaming();
    // A group that loses its last display later, through Add, is not noted here.
    for (const DisplayGroup& group : m_naming.groups) {
        if (group.ids.empty()) {
            m_emptyGroupsAtLoad.append(group.name);
        }
    }
    ComboColorType->addItems({QStringLiteral("Mono"), QStringLiteral("Tri")});
    ComboColorType->setCurrentIndex(0);
    txtID->setValue(0);
    txtRow->setValue(1);
    txtcol->setValue(1);
    ShowGroupsOf(0);
    RefreshIdList();
    if (List1->count() > 0) {
        SelectIdLine(0);
    }
}

void frmConfig::RefreshIdList() {
    // Clearing and refilling can move the current row; with signals blocked no row change is
    // reported from a half-built list.
    const QSignalBlocker blocker(List1);
    List1->clear();
    for (int id = 0; id < kDisplayCount; ++id) {
        if (m_table[id].configured()) {
            auto* line = new QListWidgetItem(FromCp1252(IdListLine(id, m_table[id])), List1);
            // The id travels with the line because rows and ids differ: with only displays 2 and 5
            // configured, row 1 carries id 5.
            line->setData(Qt::UserRole, id);
        }
    }
}

int frmConfig::LineDisplayId(int row) const {
    const QListWidgetItem* line = row >= 0 ? List1->item(row) : nullptr;
    return line ? line->data(Qt::UserRole).toInt() : -1;
}

bool frmConfig::ValidateIdInputs() const {
    return txtID->inRange() && txtRow->inRange() && txtcol->inRange();
}

// Selecting by program fills the fields as a click does, also when the line
// is already the current one.
void frmConfig::SelectIdLine(int row) {
    {
        // setCurrentRow reports nothing when the row is already current, so its signal is blocked
        // and the handler called directly: the fields are filled once in both cases.
        const QSignalBlocker blocker(List1);
        List1->setCurrentRow(row);
    }
    onList1RowChanged(row);
}

// Checks every input before storing anything, so a refused entry leaves m_table and m_naming as
// they were. An id already in the table is overwritten.
void frmConfig::onButAddClicked() {
    const std::optional<std::string> ip = ToCp1252(txtIPAddress->text());
    const std::optional<std::string> port = ToCp1252(txtIPPortNo->text());
    const std::optional<std::string> address =
        ip && port ? BuildDisplayAddress(*ip, *port) : std::nullopt;
    const QString name = txtName->text().trimmed();
    if (!ValidateIdInputs() || !address || !DisplayNameFault(name).isEmpty()) {
        ShowMessage(LangTranslate("Input is not Valid!"));
        return;
    }
    m_table[txtID->value()] = {txtRow->value(), txtcol->value(),
                               static_cast<std::int16_t>(ComboColorType->currentIndex() == 1),
                               *address};
    m_naming.names[std::size_t(txtID->value())] = name;
    // The ticks must be read before SelectIdLine below, which rebuilds the group list from
    // m_naming through ShowGroupsOf.
    m_naming.SetGroupsOf(txtID->value(), TickedGroups());
    RefreshIdList();
    if (List1->count() > 0) {
        SelectIdLine(0);
    }
}

void frmConfig::onButRemoveClicked() {
    const int row = List1->currentRow();
    if (row < 0 || row >= List1->count()) {
        return;
    }
    // Read the id first: it is stored in the line that is deleted below.
    const int id = LineDisplayId(row);
    if (id >= 0 && id < kDisplayCount) {
        m_table[id].Rows = 0;
        m_table[id].Columns = 0;
        m_table[id].ColorType = 0;
    }
    {
        const QSignalBlocker blocker(List1);
        // takeItem hands the line over to the caller, which must delete it.
        delete List1->takeItem(row);
    }
    if (List1->count() > 0) {
        // The line that moved up is selected, or the new last one: removing row 2 of three gives
        // min(2, 1) = 1.
        SelectIdLine(std::min(row, List1->count() - 1));
    }
}

void frmConfig::onList1RowChanged(int row) {
    if (row < 0 || row >= List1->count()) {
        return;
    }
    const int id = LineDisplayId(row);
    if (id < 0 || id >= kDisplayCount) {
        return;
    }
    const DisplayEntry& entry = m_table[id];
    txtID->setValue(static_cast<std::int16_t>(id));
    txtRow->setValue(entry.Rows);
    txtcol->setValue(entry.Columns);
    ComboColorType->setCurrentIndex(entry.ColorType == 1 ? 1 : 0);
    // This also fills txtName.
    ShowGroupsOf(id);
    const IdLineAddressParts address = IdLineAddress(entry.Address);
    txtIPAddress->setText(FromCp1252(address.ip));
    txtIPPortNo->setText(FromCp1252(address.port));
}

}  // namespace pavrix
