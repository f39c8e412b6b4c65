/*
 * Finds the second-language wording of the program's texts in an INI file that sits in the
 * settings folder or, failing that, in the installed share folder. A lookup goes from the English
 * text through a fixed table to a section and key, then to the value in the file, and any step
 * that finds nothing falls back to the caller's default. The file is opened anew for each public
 * lookup, so no parsed copy is shared between calls. The one shared state is the on/off switch,
 * which the two translating functions obey and the plain reads ignore.
 */
#include "lang/lang_file.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <optional>
#include <string>

#include "platform/code_page.h"
#include "platform/file_errors.h"
#include "platform/ini_file.h"
#include "platform/program_dir.h"

namespace pavrix {

// Only LangText and LangTranslate test this; LangRead and LangFeatureLetter go to the file even
// while it is false.
bool LanguageOn = false;

namespace {

// The reader's buffer of 256 characters holds at most 255 of them.
constexpr qsizetype kLangReadLimit = 255;

// The English text is the search key, compared whole and with case, so a row and the text its
// caller passes must change together or the English shows. The count must follow the rows: too
// many do not compile, too few leave empty rows at the end.
constexpr std::array<TranslationRow, 85> kTranslationTable = {{
    {"Invalid path!", "Message", "msgPath"},
    {"Drive not available!", "Message", "msgDrive"},
    {"File not saved. Save it now?", "Message", "msgSave"},
    {"File not found", "Message", "msgNotFound"},
    {"Error in opening file", "Message", "msgErrOpen"},
    {"Send Command", "Message", "msgSendCmd"},
    {"Command is sent successfully!", "Message", "msgSendCmdOK"},
    {"Polling error!", "Message", "msgErrPoll"},
    {"Set clock is done!", "Message", "msgClkOK"},
    {"Set clock", "Message", "msgClk"},
    {"Delete page", "Message", "msgDP"},
    {"Page", "Message", "msgPage"},
    {"is deleted.", "Message", "msgDPOK"},
    {"Delete all message", "Message", "msgDAP"},
    {"All pages are deleted!", "Message", "msgDAPOK"},
    {"Run page", "Message", "msgRun"},
    {"is running.", "Message", "msgRunOK"},
    {"Invalid input!", "Message", "msgInput"},
    {"Invalid file fomat!", "Message", "msgFormat"},
    {"Invalid line number!", "Message", "msgLine"},
    {"Dimension not matched!", "Message", "msgDim"},
    {"Cannot exceed 26 message files!", "Message", "msgExceed"},
    {"Schedule is full!", "Message", "msgFull"},
    {"Empty schedule file!", "Message", "msgEmptyFile"},
    {"Empty schedule is not allowed!", "Message", "msgEmptySch"},
    {"Send Message", "Message", "msgSendMsg"},
    {"Message is sent successfully", "Message", "msgSendMsgOK"},
    {"Send Schedule", "Message", "msgSendSch"},
    {"Schedule file download done!", "Message", "msgSendSchOK"},
    {"Error in sending", "Message", "msgErrSend"},
    {"Fail to download schedule file!", "Message", "msgErrSendSch"},
    {"Please configure your system before startup!", "Message", "msgConfig"},
    {"Invalid ID!", "Message", "msgInvalidID"},
    {"Empty ID number", "Message", "msgEmptyID"},
    {"ID error", "Message", "msgErrID"},
    {"IP address error", "Message", "msgErrIP"},
    {"Send by RS232 link?", "Message", "msgSend232"},
    {"Transmission error!", "Message", "msgErrTx"},
    {"Transmission failure!", "Message", "msgTxFail"},
    {"Transmission finished!", "Message", "msgTxOK"},
    {"Fail to initialize communication port!", "Message", "msgErrComm"},
    {"Cannot create TCP link!", "Message", "msgErrTCP"},
    {"No response from display panel. Please check connection.", "Message", "msgErrConn"},
    {"Aborted!", "Message", "msgCancel"},
    {"Browse", "Message", "msgBrowse"},
    {"Schedule File", "Message", "msgSchF"},
    {"Schedule Message", "Message", "msgSchMsg"},
    {"Command", "frmMain", "butCommand.Caption"},
    {"Open", "frmSchedule", "frmSchedule.butOpen"},
    {"Open Message", "frmMsgEditor", "frmMsgEditor.butOpen"},
    {"Add Message", "frmSchedule", "DialogTitleAddMsg"},
    {"Message File", "frmSchedule", "TableTag1"},
    {"Save As", "frmMsgEditor", "DialogTitleSaveAs"},
    {"Path too long: at most 100 characters.", "Message", "msgPathLong"},
    // The Cancel of a running transfer, in every send window.
    {"Cancel", "Message", "msgButCancel"},
    // The words and counts of the status board and the transfer log.
    {"Transfer cancelled!", "Message", "msgTransferCancelled"},
    {"ok", "Message", "msgResultOk"},
    {"failed", "Message", "msgResultFailed"},
    {"refused", "Message", "msgResultRefused"},
    {"cancelled", "Message", "msgResultCancelled"},
    {"Tri-Color", "Message", "msgTriColor"},
    {"Mono-Color", "Message", "msgMonoColor"},
    {"online", "frmDisplays", "stateOnline"},
    {"no answer", "frmDisplays", "stateNoAnswer"},
    {"cannot connect", "frmDisplays", "stateCannotConnect"},
    {"port error", "frmDisplays", "statePortError"},
    {"connection closed", "frmDisplays", "stateConnectionClosed"},
    {"waiting", "frmDisplays", "stateWaiting"},
    {"polling", "frmDisplays", "statePolling"},
    {"sending", "frmDisplays", "stateSending"},
    {"%1 of %2 displays online", "frmDisplays", "lblStatusOnline"},
    {"%1 of %2 displays ok", "frmDisplays", "lblStatusOk"},
    {"%1 of %2 displays done", "frmDisplays", "lblStatusDone"},
    {"All displays", "frmTransferLog", "cboDisplayAll"},
    {"%1 transfers", "frmTransferLog", "lblCount"},
    {"Latest %1 of %2 transfers", "frmTransferLog", "lblCountLatest"},
    {"poll", "frmTransferLog", "kindPoll"},
    {"clock", "frmTransferLog", "kindClock"},
    {"delete-all", "frmTransferLog", "kindDeleteAll"},
    {"delete-page", "frmTransferLog", "kindDeletePage"},
    {"run-page", "frmTransferLog", "kindRunPage"},
    {"page", "frmTransferLog", "kindPage"},
    {"schedule", "frmTransferLog", "kindSchedule"},
    {"scroll", "frmTransferLog", "kindScroll"},
    {"status", "frmTransferLog", "kindStatus"},
}};

// The first `limit` characters (code points) of a text.
QString FirstCharacters(const QString& text, qsizetype limit) {
    qsizetype units = 0;
    for (qsizetype count = 0; units < text.size() && count < limit; ++count) {
        // A high surrogate with a unit after it counts as one character but two units, so the cut
        // never splits a pair: 255 characters of which one is an emoji give 256 units. A high
        // surrogate at the very end counts one unit, which keeps the index within the text.
        units += (text[units].isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    }
    return text.left(units);
}

}  // namespace

// With neither file present the result is the settings folder's path. For a program in /opt/x/bin
// the installed candidate is /opt/x/share/pavrix/langSetting.INI.
QString LanguageFilePath() {
    const QString name = QStringLiteral("langSetting.INI");
    const QString own = SettingsDirFilePath(name);
    // An installed program's share folder sits beside its bin folder, so the
    // rule holds for any prefix and for a package unpacked elsewhere.
    const QString installed = QDir::toNativeSeparators(
        QDir::cleanPath(ProgramDir() + QStringLiteral("/../share/pavrix/") + name));
    // Any entry of the user's, a refused one included, is the user's choice.
    return QFileInfo::exists(own) || !QFileInfo(installed).isFile() ? own : installed;
}

// `failure` may be null; otherwise it is overwritten on every call, also when the check succeeds.
bool CheckLanguageFile(FileReadFailure* failure) {
    FileReadFailure why;
    const bool read = ReadRegularFile(LanguageFilePath(), kMaxIniFileBytes, &why).has_value();
    if (failure) {
        *failure = why;
    }
    // An absent file passes, since every lookup then yields its default; only a file that is there
    // but cannot be read fails.
    return read || why.absent;
}

QString LanguageRefusalText(const FileReadFailure& failure) {
    // Both values go into one arg call, so a "%2" inside the path is not taken for the second
    // placeholder.
    return QStringLiteral("Cannot read the language file %1: %2.")
        .arg(QDir::toNativeSeparators(LanguageFilePath()), failure.reason);
}

namespace {

// The language file as read at one moment, for one lookup or a few: the file
// is read again for every lookup of another moment, so that an edit shows at
// the next window that opens.
class LanguageFile {
public:
    // When the read fails m_file stays empty, and every Read on this object returns its default.
    LanguageFile() {
        std::optional<std::string> bytes = ReadRegularFile(LanguageFilePath(), kMaxIniFileBytes);
        if (bytes) {
            // Must come before the move below, which takes the bytes away. The encoding is decided
            // for the whole file: a single lone E9 byte makes all of it read as code page 1252,
            // while a plain ASCII file counts as UTF-8.
            m_utf8 = IsValidUtf8(*bytes);
            m_file.emplace(std::move(*bytes));
        }
    }

    // The key's value, or the default, cut to the reader's limit.
    QString Read(const QString& section, const QString& key, const QString& defaultText) const {
        if (m_file) {
            // The lookup works on the file's bytes, so the names are first put into the file's own
            // encoding. A name that cannot be encoded leads to the default.
            const std::optional<std::string> sectionBytes = Encode(section);
            const std::optional<std::string> keyBytes = Encode(key);
            if (sectionBytes && keyBytes) {
                if (const auto value = m_file->Value(*sectionBytes, *keyBytes)) {
                    const QString text =
                        m_utf8 ? QString::fromUtf8(value->data(), qsizetype(value->size()))
                               : FromCp1252(*value);
                    return FirstCharacters(text, kLangReadLimit);
                }
            }
        }
        // The default is cut as well, so a text over 255 characters comes back shortened even
        // without a file.
        return FirstCharacters(defaultText, kLangReadLimit);
    }

private:
    std::optional<std::string> Encode(const QString& text) const {
        return m_utf8 ? std::optional(text.toStdString()) : ToCp1252(text);
    }

    std::optional<IniFile> m_file;
    bool m_utf8 = false;
};

}  // namespace

QString LangRead(const QString& section, const QString& key, const QString& defaultText) {
    return LanguageFile().Read(section, key, defaultText);
}

// The span views a constant table of static storage, so it stays valid for the whole run.
std::span<const TranslationRow> TranslationTable() { return kTranslationTable; }

QString LangText(const char* section, const char* key, const QString& english) {
    return LanguageOn ? LangRead(QLatin1String(section), QLatin1String(key), english) : english;
}

QString LangTranslate(const QString& english) {
    if (!LanguageOn) {
        return english;
    }
    // Only whole texts match, so a sentence built from parts needs each part translated by itself,
    // as with the rows "Page" and "is deleted.". A text without a row comes back unchanged.
    for (const TranslationRow& row : kTranslationTable) {
        if (english == QLatin1String(row.english)) {
            return LangRead(QLatin1String(row.section), QLatin1String(row.key), english);
        }
    }
    return english;
}

// The reverse lookup: a displayed name gives the letter of its list entry, so the text of
// ListFeature.List(3) gives 'D'. Of two entries with the same text the lower index wins.
std::optional<char> LangFeatureLetter(const QString& name) {
    // A missing key reads as an empty text below, so an empty name would match the first missing
    // entry and give a wrong letter.
    if (name.isEmpty()) {
        return std::nullopt;
    }
    // One object serves all ten reads, so the file is read once and the entries come from the same
    // state of it.
    const LanguageFile file;
    for (int i = 0; i < 10; ++i) {
        const QString key = QStringLiteral("ListFeature.List(%1)").arg(i);
        if (file.Read(QStringLiteral("frmDelay"), key, QString()) == name) {
            return static_cast<char>('A' + i);
        }
    }
    return std::nullopt;
}

}  // namespace pavrix
