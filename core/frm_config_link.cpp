// The configuration dialog's link: the send mode, the serial port, its
// device and bit rate, and the display's IP address.
#include <QSignalBlocker>
#include <algorithm>
#include <iterator>

#include "core/config_rules.h"
#include "core/frm_config.h"
#include "lang/lang_file.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/prompts.h"
#include "platform/serial_devices.h"

namespace pavrix {

namespace {

// Ports count from 1 and the rows of ListComPort from 0, so port p is in row p - 1.
constexpr int kComPorts = 4;
// The options that a Baudrate of the settings file selects at load.
constexpr int kPreselectedBaudrates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

}  // namespace

// Shows the stored link settings. A SendMode that is neither of the two texts leaves the options
// and m_sendModeIndex as they are.
void frmConfig::LoadLink() {
    if (LinkSettings.SendMode == "RS232") {
        optRS232->setChecked(true);
        m_sendModeIndex = 0;
        SetAddressFieldsEnabled(false);
    } else if (LinkSettings.SendMode == "TCPIP") {
        optTCPIP->setChecked(true);
        m_sendModeIndex = 1;
        SetAddressFieldsEnabled(true);
    }

    const IniFile settings = IniFile::Load(SettingsFilePath());
    for (int port = 1; port <= kComPorts; ++port) {
        auto* line = new QListWidgetItem(QStringLiteral("Com %1").arg(port), ListComPort);
        line->setToolTip(ComPortToolTip(settings, port));
    }
    // Tall enough for the four ports, no more.
    ListComPort->setFixedHeight(ListComPort->sizeHintForRow(0) * kComPorts +
                                2 * ListComPort->frameWidth() + 4);
    // Both must be set before the calls below: LoadSerialDevices selects the device of m_comPort,
    // and LoadBaudrate picks the option of m_baudrate.
    m_comPort = LinkSettings.ComPort;
    m_baudrate = LinkSettings.Baudrate;
    // Port 3 selects row 2; a port outside 1 to 4 selects the first row.
    ListComPort->setCurrentRow(m_comPort >= 1 && m_comPort <= kComPorts ? m_comPort - 1 : 0);
    LoadSerialDevices();
    LoadBaudrate();
}

void frmConfig::LoadBaudrate() {
    // 300 and 600 show no option but are kept until another one is clicked.
    if (std::ranges::find(kPreselectedBaudrates, m_baudrate) != std::end(kPreselectedBaudrates)) {
        // The ids in m_baudRates are the rates themselves. Each rate in kPreselectedBaudrates
        // needs a button there, since the result is used unchecked.
        m_baudRates->button(m_baudrate)->setChecked(true);
    }
    // A rate without a button, such as 14400 if none has that id, gives null and is shown as the
    // text of optOtherBaudrate.
    if (QAbstractButton* option = m_baudRates->button(m_baudrate);
        !option || option == optOtherBaudrate) {
        optOtherBaudrate->setText(QString::number(m_baudrate));
        optOtherBaudrate->show();
        optOtherBaudrate->setChecked(true);
    }
}

void frmConfig::SetAddressFieldsEnabled(bool enabled) {
    txtIPAddress->setEnabled(enabled);
    txtIPPortNo->setEnabled(enabled);
}

void frmConfig::onOptRS232Clicked() {
    m_sendModeIndex = 0;
    SetAddressFieldsEnabled(false);
}

void frmConfig::onOptTCPIPClicked() {
    m_sendModeIndex = 1;
    SetAddressFieldsEnabled(true);
}

// Row -1 means no current line and keeps the port. Otherwise the device list follows the port, so
// that a click there applies to the port shown.
void frmConfig::onListComPortRowChanged(int row) {
    if (row >= 0) {
        m_comPort = static_cast<std::int16_t>(row + 1);
        ShowPortDevice(m_comPort);
    }
}

void frmConfig::LoadSerialDevices() {
    const IniFile settings = IniFile::Load(SettingsFilePath());
    for (const SerialDeviceLine& line : pavrix::ListSerialDevices(settings)) {
        const QString where = line.systemPath == line.device
                                  ? line.device
                                  : line.device + QStringLiteral(" (") + line.systemPath + ')';
        auto* item = new QTreeWidgetItem(
            ListSerialDevices,
            {where, line.port != 0 ? QStringLiteral("Com %1").arg(line.port) : QString(),
             line.present ? line.description : QStringLiteral("absent"), line.manufacturer,
             line.serialNumber});
        // The shown text may have the system path appended, so the plain device name and the port
        // are kept as data. ShowPortDevice compares them, and the name is what gets saved.
        item->setData(0, Qt::UserRole, line.device);
        item->setData(0, Qt::UserRole + 1, line.port);
        // An absent device can be seen but not chosen.
        if (!line.present) {
            // Both flags are needed: ShowPortDevice tests the selectable one,
            // onListSerialDevicesClicked the enabled one.
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable & ~Qt::ItemIsEnabled);
        }
    }
    for (int column = 0; column < ListSerialDevices->columnCount(); ++column) {
        ListSerialDevices->resizeColumnToContents(column);
    }
    // Room for five devices and the header before it scrolls.
    ListSerialDevices->setMinimumHeight(ListSerialDevices->fontMetrics().height() * 8 +
                                        2 * ListSerialDevices->frameWidth());
    ShowPortDevice(m_comPort);
}

// Selects the device line of the port: the one chosen in this dialog, else
// the one the settings file names for it.
void frmConfig::ShowPortDevice(int port) {
    // With signals blocked, showing a line does not report a selection change.
    const QSignalBlocker blocker(ListSerialDevices);
    const auto chosen = m_deviceChoices.find(port);
    QTreeWidgetItem* shown = nullptr;
    for (int i = 0; i < ListSerialDevices->topLevelItemCount() && shown == nullptr; ++i) {
        QTreeWidgetItem* item = ListSerialDevices->topLevelItem(i);
        // A choice made in the dialog replaces the port number as the criterion: if the file gives
        // port 2 to device A and B was chosen for it, only B's line matches.
        const bool match = chosen != m_deviceChoices.end()
                               ? item->data(0, Qt::UserRole).toString() == chosen->second
                               : item->data(0, Qt::UserRole + 1).toInt() == port;
        if (match && (item->flags() & Qt::ItemIsSelectable)) {
            shown = item;
        }
    }
    // Without a match shown stays null, and no line is left selected from the port shown before.
    ListSerialDevices->clearSelection();
    ListSerialDevices->setCurrentItem(shown);
}

// Only records the choice; SaveSerialDeviceChoices writes it. The port is checked because it may
// come from the settings outside 1 to 4, where ListComPort has no item for the tooltip.
void frmConfig::onListSerialDevicesClicked(QTreeWidgetItem* item) {
    if (item == nullptr || !(item->flags() & Qt::ItemIsEnabled) || m_comPort < 1 ||
        m_comPort > kComPorts) {
        return;
    }
    const QString device = item->data(0, Qt::UserRole).toString();
    m_deviceChoices[m_comPort] = device;
    ListComPort->item(m_comPort - 1)
        ->setToolTip(QStringLiteral("Com %1 is %2").arg(m_comPort).arg(device));
}

// Writes only the ports for which a device was clicked, as COM1 to COM4. Without a choice the file
// is not touched and the result is true; if it cannot be loaded for merging, nothing is written
// and the result is false.
bool frmConfig::SaveSerialDeviceChoices() const {
    if (m_deviceChoices.empty()) {
        return true;
    }
    std::optional<IniFile> settings = IniFile::LoadForMerge(SettingsFilePath());
    if (!settings) {
        return false;
    }
    for (const auto& [port, device] : m_deviceChoices) {
        // The bytes need a variable of their own: the string_view passed to Write points into
        // them.
        const QByteArray name = device.toLocal8Bit();
        settings->Write("Serial Devices", "COM" + std::to_string(port),
                        std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    }
    return settings->Save(SettingsFilePath());
}

// Every other button's id is taken as the rate; the id of optOtherBaudrate only identifies the
// button.
void frmConfig::onBaudRateClicked(int baudrate) {
    // The hand-edited rate stays the one the file has until OK.
    m_baudrate = baudrate == m_baudRates->id(optOtherBaudrate) ? LinkSettings.Baudrate : baudrate;
}

// Text that cannot be converted to Windows-1252 counts as an invalid address too.
void frmConfig::onTxtIPAddressLostFocus() {
    const std::optional<std::string> address = ToCp1252(txtIPAddress->text());
    if (m_checkingAddress || (address && IsValidIpAddress(*address))) {
        return;
    }
    // The message can take the focus and bring this handler up again while the bad text is still
    // in the field. The flag makes that inner call return, so the message appears once.
    m_checkingAddress = true;
    ShowMessage(LangTranslate("Invalid IP Address!"));
    txtIPAddress->setText(QStringLiteral("0.0.0.0"));
    m_checkingAddress = false;
}

}  // namespace pavrix
