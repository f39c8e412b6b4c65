// The Message Property dialog: the delay and display feature of a schedule entry.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <cstdint>
#include <optional>

namespace pavrix {

class ConfigNumberField;

// A schedule entry's delay in seconds and the name of its display feature.
struct MessageProperty {
    std::int16_t delay = 1;
    QString feature;

    bool operator==(const MessageProperty&) const = default;
};

class frmDelay : public QDialog {
    Q_OBJECT
public:
    // Starts from the delay and feature of `start`.
    explicit frmDelay(MessageProperty start = {}, QWidget* parent = nullptr);

    // Shows the dialog modally: what OK accepted, nothing after a cancel.
    static std::optional<MessageProperty> Ask(MessageProperty start, QWidget* parent);
    // What OK accepted (the delay always 1 to 99); nothing before OK and
    // after a cancel.
    const std::optional<MessageProperty>& answer() const { return m_answer; }
    // What the delay field holds as accepted: always 1 to 99.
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
    friend void LangApplyFrmDelay(frmDelay& window);

    void BuildLayout();
    void Load();
    void FillEnglishFeatures();
    void SelectEffectOf(const QString& name);

    QGroupBox* FrameDelay;
    QLineEdit* txtDelay;
    QGroupBox* FrameFeature;
    QListWidget* ListFeature;
    QPushButton* butOK;
    QPushButton* butCancel;
    // txtDelay: a change outside 1 to 99 puts back the accepted delay.
    ConfigNumberField* m_delay;
    MessageProperty m_start;
    std::optional<MessageProperty> m_answer;
};

}  // namespace pavrix
