// The configuration dialog: the displays, the send mode, the serial port and
// its bit rate.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cstdint>
#include <map>

#include "core/settings.h"
#include "platform/qt_enterless_dialog.h"

namespace pavrix {

// A field of digits that always holds a number of its range: Enter moves the
// focus on, a change outside the range (or a blank field left behind) puts
// back the last valid value.
class ConfigNumberField : public QLineEdit {
    Q_OBJECT
public:
    ConfigNumberField(std::int16_t low, std::int16_t high, QWidget* parent);

    // The last valid value.
    std::int16_t value() const { return m_value; }
    // Makes the value the last valid one and shows it.
    void setValue(std::int16_t value);
    bool inRange() const { return m_value >= m_low && m_value <= m_high; }
    void setNextFocus(QWidget* next) { m_next = next; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private slots:
    void onTextChanged(const QString& text);

private:
    void ShowValue();

    const std::int16_t m_low;
    const std::int16_t m_high;
    std::int16_t m_value;
    QWidget* m_next = nullptr;
};

// Enter clicks no button: it would add a display with an address that was
// never checked. The number fields take Enter to move the focus on.
class frmConfig : public EnterlessDialog {
    Q_OBJECT
public:
    explicit frmConfig(QWidget* parent = nullptr);

    QGroupBox* FrameSelection;
    QRadioButton* optRS232;
    QRadioButton* optTCPIP;
    QGroupBox* FrameComm;
    QGroupBox* PanelSerial;
    QListWidget* ListComPort;
    QGroupBox* FrameBaudRate;
    QRadioButton* Opt300;
    QRadioButton* Opt600;
    QRadioButton* opt1200;
    QRadioButton* opt2400;
    QRadioButton* opt4800;
    QRadioButton* opt9600;
    QRadioButton* opt19200;
    QRadioButton* opt38400;
    QRadioButton* opt57600;
    QRadioButton* opt115200;
    // Shown, selected, for a hand-edited bit rate that no option offers.
    QRadioButton* optOtherBaudrate;
    // The serial devices of this computer and those the settings file names;
    // choosing one makes it the device of the selected port.
    QLabel* lblSerialDevices;
    QTreeWidget* ListSerialDevices;
    QLabel* lblIPAdress;
    QLineEdit* txtIPAddress;
    QLabel* lblIPport;
    QLineEdit* txtIPPortNo;
    QGroupBox* FrameIDConfig;
    QLabel* lblIDNumber;
    ConfigNumberField* txtID;
    QLabel* lblRow;
    ConfigNumberField* txtRow;
    QLabel* lblCol;
    ConfigNumberField* txtcol;
    QLabel* lblColor;
    QComboBox* ComboColorType;
    QPushButton* butAdd;
    QPushButton* butRemove;
    QListWidget* List1;
    QPushButton* butOK;
    QPushButton* butCancel;

    // Rebuilds List1 from the working table.
    void RefreshIdList();
    // The current ID, rows and columns lie in their ranges.
    bool ValidateIdInputs() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onOptRS232Clicked();
    void onOptTCPIPClicked();
    void onListComPortRowChanged(int row);
    void onBaudRateClicked(int baudrate);
    void onListSerialDevicesClicked(QTreeWidgetItem* item);
    void onTxtIPAddressLostFocus();
    void onButAddClicked();
    void onButRemoveClicked();
    void onList1RowChanged(int row);
    void onButOKClicked();
    void onButCancelClicked();

private:
    void LayOut();
    void Load();
    void SetAddressFieldsEnabled(bool enabled);
    void SelectIdLine(int row);
    void LoadSerialDevices();
    void ShowPortDevice(int port);
    bool SaveSerialDeviceChoices() const;

    QButtonGroup* m_baudRates;
    DisplayTableType m_table;
    std::int32_t m_baudrate = 0;
    std::int16_t m_comPort = 0;
    int m_sendModeIndex = 0;
    bool m_checkingAddress = false;
    // The device chosen for a port, stored in [Serial Devices] at OK.
    std::map<int, QString> m_deviceChoices;
};

}  // namespace pavrix
