#include "schedules/frm_delay.h"

namespace pavrix {

frmDelay::frmDelay(QWidget* parent) : QDialog(parent) {}
void frmDelay::reject() { QDialog::reject(); }
bool frmDelay::eventFilter(QObject* watched, QEvent* event) {
    return QDialog::eventFilter(watched, event);
}
void frmDelay::onTxtDelayChanged(const QString&) {}
void frmDelay::onButOKClicked() {}
void frmDelay::onButCancelClicked() {}
void frmDelay::Load() {}
void frmDelay::FillEnglishFeatures() {}

}  // namespace pavrix
