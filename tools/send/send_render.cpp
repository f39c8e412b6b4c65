// pavrix-send render: a picture of a page or a scrolling message, drawn as
// the editors' previews and the virtual panel draw it.
#include <QBuffer>
#include <QDateTime>
#include <charconv>
#include <optional>
#include <variant>

#include "pages/animated_webp.h"
#include "pages/led_board.h"
#include "pages/page_as_shown.h"
#include "platform/file_errors.h"
#include "platform/file_name.h"
#include "scrolling/shift_as_shown.h"
#include "tools/send/send_messages.h"
#include "tools/send/send_options.h"
#include "tools/send/send_text.h"
#include "tools/send/terminal_text.h"

namespace pavrix {

namespace {

// The row that a scrolling message crosses when no display is named: the
// width that the editor's preview shows.
constexpr int kDefaultScrollCells = 30;
constexpr int kMaxScale = 32;

int Refuse(std::ostream& err, const std::string& text) {
    err << "pavrix-send: " << text << '\n';
    return kExitInvalid;
}

bool EndsWith(const std::string& text, std::string_view end) {
    return QString::fromLocal8Bit(text).endsWith(QString::fromLatin1(end), Qt::CaseInsensitive);
}

bool WritePicture(const std::string& path, const QByteArray& bytes) {
    return SaveWholeFile(FileNameFromBytes(path),
                         std::string_view(bytes.constData(), std::size_t(bytes.size()))) ==
           FileError::None;
}

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One pass of the message across a row of `cells` cells: one picture per
// scrolling step, from entering at the right edge to leaving at the left.
std::vector<QImage> ScrollPass(const ShiftMessage& message, int cells, int scale) {
    const auto length = std::int64_t(ShiftRowAsShown(message).cells.size());
    const std::int64_t steps = (cells + length) * kColumnsPerCell;
    std::vector<QImage> frames;
    for (std::int64_t step = 0; step < std::max<std::int64_t>(steps, 1); ++step) {
        const bool lit = step * kScrollStepMs / kBlinkIntervalMs % 2 == 0;
        frames.push_back(DrawLedBoard(
            ShiftDotsAsShown(message, cells, step, lit ? BlinkPhase::On : BlinkPhase::Off), scale));
    }
    return frames;
}

// A picture's bytes, or the exit status that ends the command (said on errors).
using Drawn = std::variant<QByteArray, int>;

std::optional<int> ReadScale(const ContentArguments& split, int& scale, std::ostream& err) {
    if (!split.scale) {
        return std::nullopt;
    }
    const std::string& text = *split.scale;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (failed != std::errc() || end != text.data() + text.size() || scale < 1 ||
        scale > kMaxScale) {
        return Refuse(err, SendMessage("badScale", {TerminalText(text)}));
    }
    return std::nullopt;
}

std::optional<int> ReadTime(const ContentArguments& split, QDateTime& at, std::ostream& err) {
    if (!split.at) {
        return std::nullopt;
    }
    at = QDateTime::fromString(QString::fromLocal8Bit(*split.at), "yyyy-MM-dd HH:mm");
    if (!at.isValid()) {
        return Refuse(err, SendMessage("badTime", {TerminalText(*split.at)}));
    }
    return std::nullopt;
}

// The picture and the content agree: a page as PNG, a scrolling message as WebP.
std::optional<int> CheckRenderKinds(const ContentArguments& split, bool animated, bool scrolling,
                                    std::ostream& err) {
    if (animated != scrolling) {
        return Refuse(err, SendMessage(animated ? "webpOfSrl" : "srlAsWebp"));
    }
    if (!split.text && split.words.size() != 1) {
        return Refuse(err, SendMessage("renderWords"));
    }
    return std::nullopt;
}

// One pass of the scrolling message across the row of the display named, or
// of the preview's width.
Drawn DrawScrolling(const ContentArguments& split, const LoadSendSettingsFn& load, int scale,
                    std::ostream& err) {
    ShiftMessage message;
    if (!ReadSrlFile(FileNameFromBytes(split.words.front()), message)) {
        return Refuse(err, SendMessage("cannotReadSrl", {TerminalText(split.words.front())}));
    }
    int cells = kDefaultScrollCells;
    if (split.size || split.id) {
        int status = kExitOk;
        std::string error;
        const auto display = ContentDisplay(split, load, status, error);
        if (!display) {
            return error.empty() ? status : Refuse(err, error);
        }
        cells = LineCapacity(display->columns);
    }
    const auto animation = AnimatedWebP(ScrollPass(message, cells, scale), kScrollStepMs);
    if (!animation) {
        return Refuse(err, SendMessage("webpFailed"));
    }
    return *animation;
}

// The page of the message file, or of the lines (--text), at the time given.
Drawn DrawPage(const ContentArguments& split, const LoadSendSettingsFn& load, int scale,
               const QDateTime& at, std::ostream& err) {
    PageMessage page;
    if (split.text) {
        int status = kExitOk;
        std::string error;
        const auto display = ContentDisplay(split, load, status, error);
        if (!display) {
            return error.empty() ? status : Refuse(err, error);
        }
        TextPageOutcome outcome = TextToPage(ContentLines(split.words), *display, {split.truncate});
        if (const auto* refusal = std::get_if<TextPageError>(&outcome)) {
            return Refuse(err, TerminalText(TextPageErrorText(*refusal)));
        }
        page = std::get<PageMessage>(outcome);
    } else if (!ReadMsgFile(FileNameFromBytes(split.words.front()), page)) {
        return Refuse(err, SendMessage("cannotReadMsg", {TerminalText(split.words.front())}));
    }
    return PngBytes(DrawLedBoard(PageDotsAsShown(page, ClockFieldsAt(at), BlinkPhase::On), scale));
}

}  // namespace

int RunRenderCommand(const std::vector<std::string>& arguments, const LoadSendSettingsFn& load,
                     std::ostream& out, std::ostream& err) {
    const auto content = ContentArgumentsOrStop(arguments, out, err);
    if (const int* stop = std::get_if<int>(&content)) {
        return *stop;
    }
    const ContentArguments& split = std::get<ContentArguments>(content);
    if (!split.output || !(EndsWith(*split.output, ".png") || EndsWith(*split.output, ".webp"))) {
        return Refuse(err, SendMessage("renderOutput"));
    }
    const bool animated = EndsWith(*split.output, ".webp");
    const bool scrolling =
        !split.text && split.words.size() == 1 && EndsWith(split.words.front(), ".srl");
    int scale = kLedZoom;
    QDateTime at = QDateTime::currentDateTime();
    if (const auto stop = ReadScale(split, scale, err)) {
        return *stop;
    }
    if (const auto stop = ReadTime(split, at, err)) {
        return *stop;
    }
    if (const auto stop = CheckRenderKinds(split, animated, scrolling, err)) {
        return *stop;
    }
    const Drawn drawn =
        scrolling ? DrawScrolling(split, load, scale, err) : DrawPage(split, load, scale, at, err);
    if (const int* stop = std::get_if<int>(&drawn)) {
        return *stop;
    }
    if (!WritePicture(*split.output, std::get<QByteArray>(drawn))) {
        err << "pavrix-send: " << SendMessage("cannotWrite", {TerminalText(*split.output)}) << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace pavrix
