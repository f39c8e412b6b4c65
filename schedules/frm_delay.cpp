#include "schedules/frm_delay.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/frm_config.h"
#include "core/numeric_value.h"
#include "lang/lang_file.h"
#include "platform/code_page.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "schedules/localisers.h"
#include "schedules/schedule_transmission.h"

namespace pavrix {

namespace {

constexpr std::int16_t kMinDelay = 1;
constexpr std::int16_t kMaxDelay = 99;

// The English feature names in their list order; the transmission turns the
// names, not the positions, into letters.
constexpr const char* kEnglishFeatures[] = {
    "Appear", "Flip", "Open", "Wipe Left", "Wipe Right", "Fall", "Slide", "Shift",
};

// The entry OK returns when nothing is selected.
constexpr int kFallbackFeatureRow = 2;

}  // namespace

frmDelay::frmDelay(MessageProperty start, QWidget* parent)
    : QDialog(parent),
      FrameDelay(
          Named(new QGroupBox(QStringLiteral("Delay Time in Seconds (1-99)"), this), "FrameDelay")),
      txtDelay(Named(new ConfigNumberField(kMinDelay, kMaxDelay, FrameDelay), "txtDelay")),
      FrameFeature(Named(new QGroupBox(QStringLiteral("Display Feature"), this), "FrameFeature")),
      ListFeature(Named(new QListWidget(FrameFeature), "ListFeature")),
      butOK(Named(new QPushButton(QStringLiteral("OK"), this), "butOK")),
      butCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "butCancel")),
      m_delay(static_cast<ConfigNumberField*>(txtDelay)),
      m_start(std::move(start)) {
    setObjectName(QStringLiteral("frmDelay"));
    setWindowTitle(QStringLiteral("Message Property"));
    setModal(true);
    BuildLayout();
    txtDelay->installEventFilter(this);
    connect(butOK, &QPushButton::clicked, this, &frmDelay::onButOKClicked);
    connect(butCancel, &QPushButton::clicked, this, &frmDelay::onButCancelClicked);
    Load();
    NameControlsAfterLabels(*this);
}

void frmDelay::BuildLayout() {
    (new QVBoxLayout(FrameDelay))->addWidget(txtDelay);
    (new QVBoxLayout(FrameFeature))->addWidget(ListFeature);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butOK);
    buttons->addWidget(butCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrameDelay);
    layout->addWidget(FrameFeature);
    layout->addLayout(buttons);
}

std::int16_t frmDelay::AcceptedDelay() const { return m_delay->value(); }

std::optional<MessageProperty> frmDelay::Ask(MessageProperty start, QWidget* parent) {
    frmDelay dialog(std::move(start), parent);
    dialog.exec();
    return dialog.answer();
}

void frmDelay::Load() {
    // The field starts from an accepted 1; its change rule takes the delay
    // handed in, or keeps the 1 when it is outside 1 to 99.
    txtDelay->clear();
    txtDelay->setText(QString::fromStdString(SignPositionText(m_start.delay)));
    if (LanguageOn) {
        LangApplyFrmDelay(*this);
    } else {
        FillEnglishFeatures();
    }
    SelectEffectOf(m_start.feature);
}

// A name of the other language, or an entry's name that the list has not,
// selects the entry that plays the same effect, so that OK keeps it.
void frmDelay::SelectEffectOf(const QString& name) {
    const auto effect = [](const QString& text) { return FeatureLetter(ToCp1252Lossy(text)); };
    const char wanted = effect(name);
    const QListWidgetItem* current = ListFeature->currentItem();
    if (current != nullptr && effect(current->text()) == wanted) {
        return;
    }
    for (int row = 0; row < ListFeature->count(); ++row) {
        if (effect(ListFeature->item(row)->text()) == wanted) {
            ListFeature->setCurrentRow(row);
            return;
        }
    }
}

void frmDelay::FillEnglishFeatures() {
    int selected = 0;
    const QString wanted = m_start.feature.toUpper();
    for (const char* name : kEnglishFeatures) {
        if (QString::fromLatin1(name).toUpper() == wanted) {
            selected = ListFeature->count();
        }
        ListFeature->addItem(QLatin1String(name));
    }
    ListFeature->setCurrentRow(selected);
}

bool frmDelay::eventFilter(QObject* watched, QEvent* event) {
    // The field refuses every other key that types no digit; Enter is OK.
    if (watched == txtDelay && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onButOKClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmDelay::onButOKClicked() {
    const QList<QListWidgetItem*> selected = ListFeature->selectedItems();
    const QListWidgetItem* feature =
        selected.isEmpty() ? ListFeature->item(kFallbackFeatureRow) : selected.front();
    m_answer = MessageProperty{AcceptedDelay(), feature != nullptr ? feature->text() : QString()};
    accept();
}

void frmDelay::onButCancelClicked() { reject(); }

void frmDelay::reject() {
    m_answer.reset();
    QDialog::reject();
}

}  // namespace pavrix
