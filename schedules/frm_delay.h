// The Message Property dialog: the delay and display feature of a schedule entry.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdint>

namespace pavrix {

class ConfigNumberField;

class frmDelay : public QDialog {
    Q_OBJECT
public:
    // Starts from PropertyDelay and PropertyFeature.
    explicit frmDelay(QWidget* parent = nullptr);

    QGroupBox* FrameDelay;
    QLineEdit* txtDelay;
    QGroupBox* FrameFeature;
    QListWidget* ListFeature;
    QPushButton* butOK;
    QPushButton* butCancel;

    // Always 1 to 99.
    std::int16_t AcceptedDelay() const;

public slots:
    // Closing by the window frame or Escape counts as Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onButOKClicked();
    void onButCancelClicked();

private:
    void Load();
    void FillEnglishFeatures();
    void SelectEffectOf(const QString& name);

    // txtDelay: a change outside 1 to 99 puts back the accepted delay.
    ConfigNumberField* m_delay;
};

}  // namespace pavrix
