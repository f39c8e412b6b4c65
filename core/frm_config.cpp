#include "core/frm_config.h"

#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "core/config_rules.h"
#include "core/localisers.h"
#include "core/numeric_value.h"
#include "core/qt_display_id_list.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/code_page.h"
#include "platform/cp1252_validator.h"
#include "platform/ini_file.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "platform/serial_devices.h"

namespace pavrix {

namespace {

// The labels and buttons of the ID configuration are designed bold; the
// language file's captions show them in regular weight.
template <typename T>
T* Bold(T* control) {
    QFont font = control->font();
    font.setBold(true);
    control->setFont(font);
    return control;
}

// Focus that leaves with the window (a message box, another program) is not
// the operator leaving the field.
bool LeavesTheField(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

constexpr std::int16_t kIdRange[2] = {0, kDisplayCount - 1};
constexpr std::int16_t kRowRange[2] = {1, 12};
constexpr std::int16_t kColumnRange[2] = {1, 3000};
constexpr int kComPorts = 4;
// The options that a Baudrate of the settings file selects at load.
constexpr int kPreselectedBaudrates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

}  // namespace

ConfigNumberField::ConfigNumberField(std::int16_t low, std::int16_t high, QWidget* parent)
    : QLineEdit(parent), m_low(low), m_high(high), m_value(low) {
    connect(this, &QLineEdit::textChanged, this, &ConfigNumberField::onTextChanged);
}

void ConfigNumberField::setValue(std::int16_t value) {
    m_value = value;
    ShowValue();
}

void ConfigNumberField::ShowValue() {
    const QString text = QString::number(m_value);
    if (this->text() != text) {
        setText(text);
    }
}

void ConfigNumberField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_next != nullptr) {
            m_next->setFocus(Qt::OtherFocusReason);
        }
        event->accept();
        return;
    }
    // Keys that type no character (arrows, Delete, shortcuts) keep their use.
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.front().isPrint();
    const bool digit = typed.size() == 1 && typed.front() >= u'0' && typed.front() <= u'9';
    if (printable && !digit) {
        ActivePrompts().Beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ConfigNumberField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    end(false);
}

void ConfigNumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (LeavesTheField(*event) && text().trimmed().isEmpty()) {
        ShowValue();
    }
}

void ConfigNumberField::onTextChanged(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    const std::optional<std::string> bytes = ToCp1252(trimmed);
    const std::int16_t number = bytes ? NumericValue(*bytes) : std::int16_t{0};
    if (bytes && number >= m_low && number <= m_high) {
        m_value = number;
        ShowValue();
        return;
    }
    ShowValue();
    end(false);
    ActivePrompts().Beep();
}

frmConfig::frmConfig(QWidget* parent) : EnterlessDialog(parent) {
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configuration"));
    BuildSelectionControls();
    BuildCommunicationControls();
    BuildIdControls();
    ConfigureControls();
    ApplyLayout();
    ConnectSignals();
    Load();
    List1->setAccessibleName(QStringLiteral("Displays"));
    ShowIdColumns(*List1);
    NameControlsAfterLabels(*this);
}

void frmConfig::BuildSelectionControls() {
    FrameSelection = Captioned<QGroupBox>(this, "FrameSelection", "Communication Selection");
    optRS232 = Captioned<QRadioButton>(FrameSelection, "optRS232", "RS-232 Serial Port");
    optTCPIP = Captioned<QRadioButton>(FrameSelection, "optTCPIP", "TCP/IP Network");
}

void frmConfig::BuildCommunicationControls() {
    FrameComm = Captioned<QGroupBox>(this, "FrameComm", "Communication");
    PanelSerial = Captioned<QGroupBox>(FrameComm, "PanelSerial", "Serial Port");
    ListComPort = Named(new QListWidget(PanelSerial), "ListComPort");
    FrameBaudRate = Captioned<QGroupBox>(FrameComm, "FrameBaudRate", "Baudrate");
    Opt300 = Captioned<QRadioButton>(FrameBaudRate, "Opt300", "300");
    Opt600 = Captioned<QRadioButton>(FrameBaudRate, "Opt600", "600");
    opt1200 = Captioned<QRadioButton>(FrameBaudRate, "opt1200", "1200");
    opt2400 = Captioned<QRadioButton>(FrameBaudRate, "opt2400", "2400");
    opt4800 = Captioned<QRadioButton>(FrameBaudRate, "opt4800", "4800");
    opt9600 = Captioned<QRadioButton>(FrameBaudRate, "opt9600", "9600");
    opt19200 = Captioned<QRadioButton>(FrameBaudRate, "opt19200", "19200");
    opt38400 = Captioned<QRadioButton>(FrameBaudRate, "opt38400", "38400");
    opt57600 = Captioned<QRadioButton>(FrameBaudRate, "opt57600", "57600");
    opt115200 = Captioned<QRadioButton>(FrameBaudRate, "opt115200", "115200");
    optOtherBaudrate = Named(new QRadioButton(FrameBaudRate), "optOtherBaudrate");
    lblSerialDevices = Captioned<QLabel>(FrameComm, "lblSerialDevices", "Serial devices");
    ListSerialDevices = Named(new QTreeWidget(FrameComm), "ListSerialDevices");
    lblIPAdress = Captioned<QLabel>(FrameComm, "lblIPAdress", "IP Address");
    txtIPAddress = Named(new QLineEdit(FrameComm), "txtIPAddress");
    lblIPport = Captioned<QLabel>(FrameComm, "lblIPport", "IP PortNo");
    txtIPPortNo = Named(new QLineEdit(FrameComm), "txtIPPortNo");
    m_baudRates = new QButtonGroup(this);
}

void frmConfig::BuildIdControls() {
    QGroupBox* frame = FrameIDConfig =
        Captioned<QGroupBox>(this, "FrameIDConfig", "ID Configuration");
    lblIDNumber = Bold(Captioned<QLabel>(frame, "lblIDNumber", "ID number"));
    txtID = Named(new ConfigNumberField(kIdRange[0], kIdRange[1], frame), "txtID");
    lblRow = Bold(Captioned<QLabel>(frame, "lblRow", "No. of Row"));
    txtRow = Named(new ConfigNumberField(kRowRange[0], kRowRange[1], frame), "txtRow");
    lblCol = Bold(Captioned<QLabel>(frame, "lblCol", "No. of dot-column"));
    txtcol = Named(new ConfigNumberField(kColumnRange[0], kColumnRange[1], frame), "txtcol");
    lblColor = Bold(Captioned<QLabel>(frame, "lblColor", "Color Type"));
    ComboColorType = Named(new QComboBox(frame), "ComboColorType");
    lblName = Bold(Captioned<QLabel>(frame, "lblName", "Name"));
    txtName = Named(new QLineEdit(frame), "txtName");
    lblGroups = Bold(Captioned<QLabel>(frame, "lblGroups", "Groups"));
    ListGroups = Named(new QListWidget(frame), "ListGroups");
    lblNewGroup = Bold(Captioned<QLabel>(frame, "lblNewGroup", "New group"));
    txtNewGroup = Named(new QLineEdit(frame), "txtNewGroup");
    butNewGroup = Bold(Captioned<QPushButton>(frame, "butNewGroup", "Add Group"));
    butAdd = Bold(Captioned<QPushButton>(frame, "butAdd", "Add >>"));
    butRemove = Bold(Captioned<QPushButton>(frame, "butRemove", "Remove"));
    List1 = Named(new QListWidget(frame), "List1");
    butOK = Bold(Captioned<QPushButton>(frame, "butOK", "OK"));
    butCancel = Bold(Captioned<QPushButton>(frame, "butCancel", "Cancel"));
}

void frmConfig::ConfigureControls() {
    optRS232->setChecked(true);
    txtIPAddress->setText(QStringLiteral("0.0.0.0"));
    txtIPPortNo->setText(QStringLiteral("80"));
    for (QLineEdit* field : {txtIPAddress, txtIPPortNo}) {
        field->setValidator(new Cp1252Validator(field));
    }
    txtIPAddress->installEventFilter(this);
    txtID->setNextFocus(txtRow);
    txtRow->setNextFocus(txtcol);
    txtcol->setNextFocus(butAdd);
    for (QRadioButton* option : {Opt300, Opt600, opt1200, opt2400, opt4800, opt9600, opt19200,
                                 opt38400, opt57600, opt115200}) {
        m_baudRates->addButton(option, option->text().toInt());
    }
    m_baudRates->addButton(optOtherBaudrate);  // a negative id of the group's own
    optOtherBaudrate->hide();
    const std::pair<QLabel*, QWidget*> buddies[] = {{lblIPAdress, txtIPAddress},
                                                    {lblIPport, txtIPPortNo},
                                                    {lblIDNumber, txtID},
                                                    {lblRow, txtRow},
                                                    {lblCol, txtcol},
                                                    {lblColor, ComboColorType},
                                                    {lblName, txtName},
                                                    {lblGroups, ListGroups},
                                                    {lblNewGroup, txtNewGroup},
                                                    {lblSerialDevices, ListSerialDevices}};
    for (const auto& [label, control] : buddies) {
        label->setBuddy(control);
    }
}

void frmConfig::ConnectSignals() {
    connect(optRS232, &QRadioButton::clicked, this, &frmConfig::onOptRS232Clicked);
    connect(optTCPIP, &QRadioButton::clicked, this, &frmConfig::onOptTCPIPClicked);
    connect(ListComPort, &QListWidget::currentRowChanged, this,
            &frmConfig::onListComPortRowChanged);
    connect(m_baudRates, &QButtonGroup::idClicked, this, &frmConfig::onBaudRateClicked);
    connect(ListSerialDevices, &QTreeWidget::itemClicked, this,
            &frmConfig::onListSerialDevicesClicked);
    connect(ListSerialDevices, &QTreeWidget::itemActivated, this,
            &frmConfig::onListSerialDevicesClicked);
    // Enter in the new group's field adds the group, as its button does.
    connect(txtNewGroup, &QLineEdit::returnPressed, this, &frmConfig::onButNewGroupClicked);
    connect(butNewGroup, &QPushButton::clicked, this, &frmConfig::onButNewGroupClicked);
    connect(butAdd, &QPushButton::clicked, this, &frmConfig::onButAddClicked);
    connect(butRemove, &QPushButton::clicked, this, &frmConfig::onButRemoveClicked);
    connect(List1, &QListWidget::currentRowChanged, this, &frmConfig::onList1RowChanged);
    connect(butOK, &QPushButton::clicked, this, &frmConfig::onButOKClicked);
    connect(butCancel, &QPushButton::clicked, this, &frmConfig::onButCancelClicked);
}

void frmConfig::ApplyLayout() {
    auto* selection = new QVBoxLayout(FrameSelection);
    selection->addWidget(optRS232);
    selection->addWidget(optTCPIP);
    LayOutCommunication();
    LayOutIdConfig();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrameSelection);
    layout->addWidget(FrameComm);
    layout->addWidget(FrameIDConfig);
}

void frmConfig::LayOutCommunication() {
    (new QVBoxLayout(PanelSerial))->addWidget(ListComPort);
    auto* rates = new QGridLayout(FrameBaudRate);
    QRadioButton* const order[] = {Opt300,  Opt600,   opt1200,  opt2400,  opt4800,
                                   opt9600, opt19200, opt38400, opt57600, opt115200};
    for (int i = 0; i < 10; ++i) {
        rates->addWidget(order[i], i / 3, i % 3);
    }
    rates->addWidget(optOtherBaudrate, 4, 0, 1, 3);
    auto* comm = new QGridLayout(FrameComm);
    comm->addWidget(PanelSerial, 0, 0, 1, 2);
    comm->addWidget(FrameBaudRate, 0, 2, 1, 2);
    comm->addWidget(lblIPAdress, 1, 0);
    comm->addWidget(txtIPAddress, 1, 1);
    comm->addWidget(lblIPport, 1, 2);
    comm->addWidget(txtIPPortNo, 1, 3);
    ListSerialDevices->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Port"),
                                        QStringLiteral("Description"), QStringLiteral("Maker"),
                                        QStringLiteral("Serial number")});
    ListSerialDevices->setRootIsDecorated(false);
    comm->addWidget(lblSerialDevices, 2, 0, 1, 4);
    comm->addWidget(ListSerialDevices, 3, 0, 1, 4);
}

void frmConfig::LayOutIdConfig() {
    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QWidget*> rows[] = {
        {lblIDNumber, txtID},       {lblRow, txtRow},   {lblCol, txtcol},
        {lblColor, ComboColorType}, {lblName, txtName}, {lblGroups, ListGroups},
        {lblNewGroup, txtNewGroup}};
    for (int i = 0; i < int(std::size(rows)); ++i) {
        fields->addWidget(rows[i].first, i, 0);
        fields->addWidget(rows[i].second, i, 1);
    }
    fields->addWidget(butNewGroup, 7, 1);
    fields->addWidget(butAdd, 8, 1);
    fields->addWidget(butRemove, 9, 1);
    fields->setRowStretch(10, 1);
    // Room for a few groups before the list scrolls.
    ListGroups->setMaximumHeight(ListGroups->fontMetrics().height() * 5 +
                                 2 * ListGroups->frameWidth());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butOK);
    buttons->addWidget(butCancel);
    // Wide enough for a whole line with its longest address at the default tab stops.
    List1->setMinimumWidth(List1->fontMetrics().horizontalAdvance(
                               QStringLiteral("ID000  12x3000  Mono  255.255.255.255:65535")) +
                           List1->fontMetrics().horizontalAdvance(QStringLiteral("        ")) * 3);
    auto* idConfig = new QGridLayout(FrameIDConfig);
    idConfig->addLayout(fields, 0, 0);
    idConfig->addWidget(List1, 0, 1);
    idConfig->addLayout(buttons, 1, 0, 1, 2);
}

void frmConfig::Load() {
    m_table = DisplayTable;
    m_naming = LoadDisplayNaming();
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
    m_comPort = LinkSettings.ComPort;
    m_baudrate = LinkSettings.Baudrate;
    ListComPort->setCurrentRow(m_comPort >= 1 && m_comPort <= kComPorts ? m_comPort - 1 : 0);
    LoadSerialDevices();
    LoadBaudrate();
    if (LanguageOn) {
        LangApplyFrmConfig(*this);
    }
}

void frmConfig::LoadBaudrate() {
    // 300 and 600 show no option but are kept until another one is clicked.
    if (std::ranges::find(kPreselectedBaudrates, m_baudrate) != std::end(kPreselectedBaudrates)) {
        m_baudRates->button(m_baudrate)->setChecked(true);
    }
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

void frmConfig::RefreshIdList() {
    const QSignalBlocker blocker(List1);
    List1->clear();
    for (int id = 0; id < kDisplayCount; ++id) {
        if (m_table[id].configured()) {
            auto* line = new QListWidgetItem(FromCp1252(IdListLine(id, m_table[id])), List1);
            line->setData(Qt::UserRole, id);
        }
    }
}

int frmConfig::LineDisplayId(int row) const {
    const QListWidgetItem* line = row >= 0 ? List1->item(row) : nullptr;
    return line ? line->data(Qt::UserRole).toInt() : -1;
}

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

bool frmConfig::ValidateIdInputs() const {
    return txtID->inRange() && txtRow->inRange() && txtcol->inRange();
}

// Selecting by program fills the fields as a click does, also when the line
// is already the current one.
void frmConfig::SelectIdLine(int row) {
    {
        const QSignalBlocker blocker(List1);
        List1->setCurrentRow(row);
    }
    onList1RowChanged(row);
}

bool frmConfig::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtIPAddress && event->type() == QEvent::FocusOut &&
        LeavesTheField(*static_cast<QFocusEvent*>(event))) {
        onTxtIPAddressLostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmConfig::onOptRS232Clicked() {
    m_sendModeIndex = 0;
    SetAddressFieldsEnabled(false);
}

void frmConfig::onOptTCPIPClicked() {
    m_sendModeIndex = 1;
    SetAddressFieldsEnabled(true);
}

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
        item->setData(0, Qt::UserRole, line.device);
        item->setData(0, Qt::UserRole + 1, line.port);
        // An absent device can be seen but not chosen.
        if (!line.present) {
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
    const QSignalBlocker blocker(ListSerialDevices);
    const auto chosen = m_deviceChoices.find(port);
    QTreeWidgetItem* shown = nullptr;
    for (int i = 0; i < ListSerialDevices->topLevelItemCount() && shown == nullptr; ++i) {
        QTreeWidgetItem* item = ListSerialDevices->topLevelItem(i);
        const bool match = chosen != m_deviceChoices.end()
                               ? item->data(0, Qt::UserRole).toString() == chosen->second
                               : item->data(0, Qt::UserRole + 1).toInt() == port;
        if (match && (item->flags() & Qt::ItemIsSelectable)) {
            shown = item;
        }
    }
    ListSerialDevices->clearSelection();
    ListSerialDevices->setCurrentItem(shown);
}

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

bool frmConfig::SaveSerialDeviceChoices() const {
    if (m_deviceChoices.empty()) {
        return true;
    }
    std::optional<IniFile> settings = IniFile::LoadForMerge(SettingsFilePath());
    if (!settings) {
        return false;
    }
    for (const auto& [port, device] : m_deviceChoices) {
        const QByteArray name = device.toLocal8Bit();
        settings->Write("Serial Devices", "COM" + std::to_string(port),
                        std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    }
    return settings->Save(SettingsFilePath());
}

void frmConfig::onBaudRateClicked(int baudrate) {
    // The hand-edited rate stays the one the file has until OK.
    m_baudrate = baudrate == m_baudRates->id(optOtherBaudrate) ? LinkSettings.Baudrate : baudrate;
}

void frmConfig::onTxtIPAddressLostFocus() {
    const std::optional<std::string> address = ToCp1252(txtIPAddress->text());
    if (m_checkingAddress || (address && IsValidIpAddress(*address))) {
        return;
    }
    m_checkingAddress = true;
    ShowMessage(LangTranslate("Invalid IP Address!"));
    txtIPAddress->setText(QStringLiteral("0.0.0.0"));
    m_checkingAddress = false;
}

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
    const int id = LineDisplayId(row);
    if (id >= 0 && id < kDisplayCount) {
        m_table[id].Rows = 0;
        m_table[id].Columns = 0;
        m_table[id].ColorType = 0;
    }
    {
        const QSignalBlocker blocker(List1);
        delete List1->takeItem(row);
    }
    if (List1->count() > 0) {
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
    ShowGroupsOf(id);
    const IdLineAddressParts address = IdLineAddress(entry.Address);
    txtIPAddress->setText(FromCp1252(address.ip));
    txtIPPortNo->setText(FromCp1252(address.port));
}

void frmConfig::onButOKClicked() {
    // The table is in effect for this run either way; a file that cannot be
    // written is said, so that nobody trusts it to be there at the next start.
    // A group that this dialog left without displays goes; one the file had empty stays.
    std::erase_if(m_naming.groups, [this](const DisplayGroup& group) {
        return group.ids.empty() && !group.unreadList && !m_emptyGroupsAtLoad.contains(group.name);
    });
    if (!SaveSettings(m_table, m_sendModeIndex, m_baudrate, m_comPort, &m_naming) ||
        !SaveSerialDeviceChoices()) {
        ShowMessage(LangTranslate(QStringLiteral("Cannot write the settings file")) + ' ' +
                        QDir::toNativeSeparators(SettingsFilePath()) + '!',
                    QString(), PromptIcon::Warning);
    }
    accept();
}

void frmConfig::onButCancelClicked() { reject(); }

}  // namespace pavrix
