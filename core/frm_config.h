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

#include "core/display_names.h"
#include "core/localisers.h"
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onOptRS232Clicked();
    void onOptTCPIPClicked();
    void onListComPortRowChanged(int row);
    void onBaudRateClicked(int baudrate);
    void onListSerialDevicesClicked(QTreeWidgetItem* item);
    void onTxtIPAddressLostFocus();
    void onButNewGroupClicked();
    void onButAddClicked();
    void onButRemoveClicked();
    void onList1RowChanged(int row);
    void onButOKClicked();
    void onButCancelClicked();

private:
    friend void LangApplyFrmConfig(frmConfig& window);

    void BuildSelectionControls();
    void BuildCommunicationControls();
    void BuildIdControls();
    void ConfigureControls();
    void ConnectSignals();
    void ApplyLayout();
    void LayOutCommunication();
    void LayOutIdConfig();
    void Load();
    void LoadDisplays();
    // The send mode, the ports and their devices, the bit rate.
    void LoadLink();
    void LoadBaudrate();
    void SetAddressFieldsEnabled(bool enabled);
    // Rebuilds List1 from the working table.
    void RefreshIdList();
    // The current ID, rows and columns lie in their ranges.
    bool ValidateIdInputs() const;
    void SelectIdLine(int row);
    // The display ID a line of List1 stands for, or -1.
    int LineDisplayId(int row) const;
    // One line per known group, ticked for the groups of the display.
    void ShowGroupsOf(int id);
    QStringList TickedGroups() const;
    void AddGroupLine(const QString& name, bool ticked);
    void LoadSerialDevices();
    void ShowPortDevice(int port);
    bool SaveSerialDeviceChoices() const;

    QGroupBox* FrameSelection = nullptr;
    QRadioButton* optRS232 = nullptr;
    QRadioButton* optTCPIP = nullptr;
    QGroupBox* FrameComm = nullptr;
    QGroupBox* PanelSerial = nullptr;
    QListWidget* ListComPort = nullptr;
    QGroupBox* FrameBaudRate = nullptr;
    QRadioButton* Opt300 = nullptr;
    QRadioButton* Opt600 = nullptr;
    QRadioButton* opt1200 = nullptr;
    QRadioButton* opt2400 = nullptr;
    QRadioButton* opt4800 = nullptr;
    QRadioButton* opt9600 = nullptr;
    QRadioButton* opt19200 = nullptr;
    QRadioButton* opt38400 = nullptr;
    QRadioButton* opt57600 = nullptr;
    QRadioButton* opt115200 = nullptr;
    // Shown, selected, for a hand-edited bit rate that no option offers.
    QRadioButton* optOtherBaudrate = nullptr;
    // The serial devices of this computer and those the settings file names;
    // choosing one makes it the device of the selected port.
    QLabel* lblSerialDevices = nullptr;
    QTreeWidget* ListSerialDevices = nullptr;
    QLabel* lblIPAdress = nullptr;
    QLineEdit* txtIPAddress = nullptr;
    QLabel* lblIPport = nullptr;
    QLineEdit* txtIPPortNo = nullptr;
    QGroupBox* FrameIDConfig = nullptr;
    QLabel* lblIDNumber = nullptr;
    ConfigNumberField* txtID = nullptr;
    QLabel* lblRow = nullptr;
    ConfigNumberField* txtRow = nullptr;
    QLabel* lblCol = nullptr;
    ConfigNumberField* txtcol = nullptr;
    QLabel* lblColor = nullptr;
    QComboBox* ComboColorType = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* lblGroups = nullptr;
    QListWidget* ListGroups = nullptr;  // a check box per group
    QLabel* lblNewGroup = nullptr;
    QLineEdit* txtNewGroup = nullptr;
    QPushButton* butNewGroup = nullptr;
    QPushButton* butAdd = nullptr;
    QPushButton* butRemove = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* butOK = nullptr;
    QPushButton* butCancel = nullptr;

    QButtonGroup* m_baudRates = nullptr;
    DisplayTableType m_table;
    DisplayNaming m_naming;
    // Groups that list no display as the file has them: kept though empty.
    QStringList m_emptyGroupsAtLoad;
    std::int32_t m_baudrate = 0;
    std::int16_t m_comPort = 0;
    int m_sendModeIndex = 0;
    bool m_checkingAddress = false;
    // The device chosen for a port, stored in [Serial Devices] at OK.
    std::map<int, QString> m_deviceChoices;
};

}  // namespace pavrix
