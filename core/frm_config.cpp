/*
 * Builds the configuration dialog, lays it out, connects its signals and saves its working data at
 * OK. The constructor creates the controls first, because the later steps use their pointers, and
 * loads the data last. Changes are held in members such as m_table and m_naming until OK hands
 * them to SaveSettings; Cancel closes without that call. The number fields for ID, rows and
 * columns check themselves at each change of text and fall back to their last valid value.
 */
#include "core/frm_config.h"

#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <iterator>
#include <vector>

#include "core/localisers.h"
#include "core/numeric_value.h"
#include "core/qt_display_id_list.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/code_page.h"
#include "platform/cp1252_validator.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"

namespace pavrix {

namespace {

// The labels and buttons of the ID configuration are designed bold; the
// language file's captions show them in regular weight.
template <typename T>
T* Bold(T* control) {
    // The font is copied so that only its weight changes. The control is returned so that the call
    // can be wrapped around the one that creates it.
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

// Lowest and highest value, both included. IDs count from 0, so the last one is one less than the
// number of displays.
constexpr std::int16_t kIdRange[2] = {0, kDisplayCount - 1};
constexpr std::int16_t kRowRange[2] = {1, 12};
constexpr std::int16_t kColumnRange[2] = {1, 3000};

}  // namespace

// The value starts at the low end, so value() lies in the range before anything is set; the field
// itself stays blank until a value is shown. textChanged also comes from setText, so text set by
// the program passes through the same check as typed text.
ConfigNumberField::ConfigNumberField(std::int16_t low, std::int16_t high, QWidget* parent)
    : QLineEdit(parent), m_low(low), m_high(high), m_value(low) {
    connect(this, &QLineEdit::textChanged, this, &ConfigNumberField::onTextChanged);
}

void ConfigNumberField::setValue(std::int16_t value) {
    // The value is taken as given, and inRange() tells whether it lies in the range. It must be
    // stored before it is shown, because setText runs onTextChanged, which falls back to m_value.
    m_value = value;
    ShowValue();
}

void ConfigNumberField::ShowValue() {
    const QString text = QString::number(m_value);
    // setText moves the cursor to the end and drops the selection and the undo history. Leaving
    // equal text alone lets the operator type in the middle of a number, and it ends the round
    // trip through onTextChanged.
    if (this->text() != text) {
        setText(text);
    }
}

void ConfigNumberField::keyPressEvent(QKeyEvent* event) {
    // Enter is dealt with before QLineEdit sees it and is accepted even without a next control, so
    // it does not travel on to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_next != nullptr) {
            m_next->setFocus(Qt::OtherFocusReason);
        }
        event->accept();
        return;
    }
    // Keys that type no character (arrows, Delete, shortcuts) keep their use.
    const QString typed = event->text();
    // Backspace and Ctrl+V give control characters, which are not printable, and so reach
    // QLineEdit; pasted text is then checked by onTextChanged. A blank counts as printable and is
    // refused, as is a minus sign.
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
    // QLineEdit selects the whole text when Tab brings the focus. Moving to the end afterwards
    // drops that selection, so the next digit is appended instead of replacing the number.
    end(false);
}

void ConfigNumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A field may be blank while it is being edited; m_value still holds the last valid number and
    // is shown again here.
    if (LeavesTheField(*event) && text().trimmed().isEmpty()) {
        ShowValue();
    }
}

void ConfigNumberField::onTextChanged(const QString& text) {
    const QString trimmed = text.trimmed();
    // A blank field is let through without a beep, or the operator could not clear it to type a
    // new number.
    if (trimmed.isEmpty()) {
        return;
    }
    const std::optional<std::string> bytes = ToCp1252(trimmed);
    // Text that cannot be converted counts as 0, which is a valid ID, so the test below asks for
    // the bytes as well as for the range.
    const std::int16_t number = bytes ? NumericValue(*bytes) : std::int16_t{0};
    if (bytes && number >= m_low && number <= m_high) {
        m_value = number;
        ShowValue();
        return;
    }
    // In the row field, with its range of 1 to 12, "12" is accepted; a further 5 makes "125", and
    // the field goes back to "12" with the cursor at its end and a beep.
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
    // The signals are connected before Load, so a change of the current row during loading reaches
    // the slots just as one by the operator does.
    ConnectSignals();
    Load();
    // This list has no label as its buddy, unlike the fields paired in ConfigureControls, so its
    // name is given here.
    List1->setAccessibleName(QStringLiteral("Displays"));
    ShowIdColumns(*List1);
    // This comes after Load, which may have replaced the captions with those of the language file.
    NameControlsAfterLabels(*this);
}

void frmConfig::BuildSelectionControls() {
    FrameSelection = Captioned<QGroupBox>(this, "FrameSelection", "Communication Selection");
    // The two options exclude each other because they share a parent, which is how Qt groups radio
    // buttons by default.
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
    // The address field is a plain QLineEdit, so the dialog learns through eventFilter that the
    // focus has left it.
    txtIPAddress->installEventFilter(this);
    // Enter leads from the ID to the rows, the columns and then the Add button.
    txtID->setNextFocus(txtRow);
    txtRow->setNextFocus(txtcol);
    txtcol->setNextFocus(butAdd);
    for (QRadioButton* option : {Opt300, Opt600, opt1200, opt2400, opt4800, opt9600, opt19200,
                                 opt38400, opt57600, opt115200}) {
        // The caption doubles as the button's id: "9600" becomes 9600, so idClicked hands over the
        // bit rate itself. A caption that is no number would give 0.
        m_baudRates->addButton(option, option->text().toInt());
    }
    m_baudRates->addButton(optOtherBaudrate);  // a negative id of the group's own
    optOtherBaudrate->hide();
    // Add stays the button that looks like the default, as it was.
    butNewGroup->setAutoDefault(false);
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
        // A buddy receives the focus when the label's shortcut key is pressed.
        label->setBuddy(control);
    }
}

void frmConfig::ConnectSignals() {
    // clicked answers the operator only; setChecked in the program does not send it, so showing a
    // stored choice does not run these slots.
    connect(optRS232, &QRadioButton::clicked, this, &frmConfig::onOptRS232Clicked);
    connect(optTCPIP, &QRadioButton::clicked, this, &frmConfig::onOptTCPIPClicked);
    connect(ListComPort, &QListWidget::currentRowChanged, this,
            &frmConfig::onListComPortRowChanged);
    connect(m_baudRates, &QButtonGroup::idClicked, this, &frmConfig::onBaudRateClicked);
    connect(ListSerialDevices, &QTreeWidget::itemClicked, this,
            &frmConfig::onListSerialDevicesClicked);
    // Activation adds the choice by keyboard. A double click can send both signals, so the slot
    // must bear being run again for the same device.
    connect(ListSerialDevices, &QTreeWidget::itemActivated, this,
            &frmConfig::onListSerialDevicesClicked);
    // Enter in the new group's field adds the group, as its button does.
    connect(txtNewGroup, &QLineEdit::returnPressed, this, &frmConfig::onButNewGroupClicked);
    connect(butNewGroup, &QPushButton::clicked, this, &frmConfig::onButNewGroupClicked);
    connect(butAdd, &QPushButton::clicked, this, &frmConfig::onButAddClicked);
    connect(butRemove, &QPushButton::clicked, this, &frmConfig::onButRemoveClicked);
    // This signal also comes when the program changes the row, and with -1 when no row is current,
    // as after the list is cleared.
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
        // Three options to a row: 38400 has index 7 and lands in row 2, column 1; 115200 has index
        // 9 and stands alone in row 3.
        rates->addWidget(order[i], i / 3, i % 3);
    }
    // Row 4 is the first one free below the ten options. The button takes no room while it is
    // hidden.
    rates->addWidget(optOtherBaudrate, 4, 0, 1, 3);
    auto* comm = new QGridLayout(FrameComm);
    // The grid has four columns: each of the two frames spans a pair of them, above the label and
    // field of the address and of the port.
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
    // This layout has no parent yet; addLayout further down hands it to the frame's grid, which
    // then owns it. The same goes for the row of buttons.
    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QWidget*> rows[] = {
        {lblIDNumber, txtID},       {lblRow, txtRow},   {lblCol, txtcol},
        {lblColor, ComboColorType}, {lblName, txtName}, {lblGroups, ListGroups},
        {lblNewGroup, txtNewGroup}};
    for (int i = 0; i < int(std::size(rows)); ++i) {
        fields->addWidget(rows[i].first, i, 0);
        fields->addWidget(rows[i].second, i, 1);
    }
    // The pairs above fill rows 0 to 6, so the buttons begin at 7. A further pair means moving
    // these three rows and the stretch below them.
    fields->addWidget(butNewGroup, 7, 1);
    fields->addWidget(butAdd, 8, 1);
    fields->addWidget(butRemove, 9, 1);
    // The empty row 10 takes up spare height, which keeps the fields together at the top.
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
    LoadDisplays();
    LoadLink();
    // The language file is applied after the data is loaded; without it the captions given at
    // creation stay.
    if (LanguageOn) {
        LangApplyFrmConfig(*this);
    }
}

bool frmConfig::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, which is valid for focus events only. The filter runs
    // ahead of the field's own handling, and the base class's answer is returned so that the field
    // still gets the event.
    if (watched == txtIPAddress && event->type() == QEvent::FocusOut &&
        LeavesTheField(*static_cast<QFocusEvent*>(event))) {
        onTxtIPAddressLostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmConfig::onButOKClicked() {
    // The table is in effect for this run either way; a file that cannot be
    // written is said, so that nobody trusts it to be there at the next start.
    // A group that this dialog left without displays goes; one the file had empty stays.
    std::erase_if(m_naming.groups, [this](const DisplayGroup& group) {
        // A group with an unread list has no IDs either, so being without IDs is not enough to
        // drop it. A group whose last display was unticked here goes, unless its name was noted as
        // empty at loading.
        return group.ids.empty() && !group.unreadList && !m_emptyGroupsAtLoad.contains(group.name);
    });
    // The groups are cleared out before this call because it is given m_naming. If it fails, the
    // device choices are not tried; one message serves both failures, and the dialog closes as
    // accepted in either case.
    if (!SaveSettings(m_table, m_sendModeIndex, m_baudrate, m_comPort, &m_naming) ||
        !SaveSerialDeviceChoices()) {
        ShowMessage(LangTranslate(QStringLiteral("Cannot write the settings file")) + ' ' +
                        QDir::toNativeSeparators(SettingsFilePath()) + '!',
                    QString(), PromptIcon::Warning);
    }
    accept();
}

// The table and the naming are the dialog's own members, so changes made to them are not handed
// on.
void frmConfig::onButCancelClicked() { reject(); }

}  // namespace pavrix
