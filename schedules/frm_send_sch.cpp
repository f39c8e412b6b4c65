#include "schedules/frm_send_sch.h"

namespace pavrix {

frmSendSch::frmSendSch(QWidget* parent) : QDialog(parent) {}
void frmSendSch::DisableSendSchControls() {}
void frmSendSch::RestoreSendSchControls() {}
void frmSendSch::reject() { QDialog::reject(); }
void frmSendSch::onButBrowseClicked() {}
void frmSendSch::onButSendClicked() {}
void frmSendSch::onButDoneClicked() {}
void frmSendSch::Load() {}
void frmSendSch::Browse() {}
void frmSendSch::Send() {}
QList<QWidget*> frmSendSch::TransferControls() const { return {}; }

}  // namespace pavrix
