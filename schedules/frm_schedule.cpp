#include "schedules/frm_schedule.h"

#include <QCloseEvent>

namespace pavrix {

bool DoubleClickMark = false;

frmSchedule::frmSchedule(QWidget* parent) : QDialog(parent) {}
bool frmSchedule::SeqTableText(const QString&, std::int16_t, std::int16_t) { return false; }
Schedule frmSchedule::CurrentSchedule() const { return m_schedule; }
void frmSchedule::reject() { QDialog::reject(); }
void frmSchedule::closeEvent(QCloseEvent* event) { event->accept(); }
void frmSchedule::onButNewClicked() {}
void frmSchedule::onButOpenClicked() {}
void frmSchedule::onButSaveClicked() {}
void frmSchedule::onButSaveAsClicked() {}
void frmSchedule::onButSendClicked() {}
void frmSchedule::onButExitClicked() {}
void frmSchedule::Load() {}
std::optional<QString> frmSchedule::BrowseExistingFile(const QString&, const QString&,
                                                       const QString&, const QString&, int) {
    return std::nullopt;
}
bool frmSchedule::SavePrompt(const char*) { return true; }
void frmSchedule::EnableScheduleControls() {}
void frmSchedule::FillWeekList(bool) {}
void frmSchedule::CloseEditor() {}

}  // namespace pavrix
