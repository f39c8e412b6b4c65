// The names and groups of the configuration dialog's displays.
#include "core/display_names.h"
#include "core/frm_config.h"
#include "lang/lang_file.h"
#include "platform/prompts.h"

namespace pavrix {

void frmConfig::AddGroupLine(const QString& name, bool ticked) {
    auto* line = new QListWidgetItem(name, ListGroups);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    line->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void frmConfig::ShowGroupsOf(int id) {
    const QStringList groups = m_naming.GroupsOf(id);
    // Groups added in this dialog but not yet stored stay in the list.
    QStringList shown;
    for (int i = 0; i < ListGroups->count(); ++i) {
        shown.append(ListGroups->item(i)->text());
    }
    ListGroups->clear();
    for (const DisplayGroup& group : m_naming.groups) {
        AddGroupLine(group.name, groups.contains(group.name));
        shown.removeAll(group.name);
    }
    for (const QString& name : shown) {
        AddGroupLine(name, false);
    }
    txtName->setText(id >= 0 && id < kDisplayCount ? m_naming.names[std::size_t(id)] : QString());
}

QStringList frmConfig::TickedGroups() const {
    QStringList ticked;
    for (int i = 0; i < ListGroups->count(); ++i) {
        if (ListGroups->item(i)->checkState() == Qt::Checked) {
            ticked.append(ListGroups->item(i)->text());
        }
    }
    return ticked;
}

void frmConfig::onButNewGroupClicked() {
    const QString name = txtNewGroup->text().trimmed();
    if (!GroupNameFault(name).isEmpty()) {
        ShowMessage(LangTranslate("Input is not Valid!"));
        return;
    }
    // A group already listed, in whatever case, is ticked rather than made twice.
    for (int i = 0; i < ListGroups->count(); ++i) {
        QListWidgetItem* line = ListGroups->item(i);
        if (line->text().compare(name, Qt::CaseInsensitive) == 0) {
            line->setCheckState(Qt::Checked);
            txtNewGroup->clear();
            return;
        }
    }
    AddGroupLine(name, true);
    txtNewGroup->clear();
}

}  // namespace pavrix
