// pavrix-send render: a picture of a page or a scrolling message, drawn as
// the editors' previews and the virtual panel draw it.
#include <QBuffer>
#include <QDateTime>
#include <QSaveFile>
#include <charconv>

#include "pages/animated_webp.h"
#include "pages/led_board.h"
#include "pages/page_as_shown.h"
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
    QSaveFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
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

}  // namespace

int RunRenderCommand(const std::vector<std::string>& arguments, const LoadSendSettingsFn& load,
                     std::ostream& out, std::ostream& err) {
    const auto content = ContentArgumentsOrStop(arguments, out, err);
    if (const int* stop = std::get_if<int>(&content)) {
        return *stop;
    }
    const ContentArguments* split = &std::get<ContentArguments>(content);
    std::string error;
    if (!split->output ||
        !(EndsWith(*split->output, ".png") || EndsWith(*split->output, ".webp"))) {
        return Refuse(err,
                      "render needs -o FILE.png (a page) or -o FILE.webp (a scrolling message)");
    }
    const bool animated = EndsWith(*split->output, ".webp");
    int scale = kLedZoom;
    if (split->scale) {
        const std::string& text = *split->scale;
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), scale);
        if (failed != std::errc() || end != text.data() + text.size() || scale < 1 ||
            scale > kMaxScale) {
            return Refuse(
                err, "--scale takes 1 to 32 pixels per dot, not \"" + TerminalText(text) + "\"");
        }
    }
    QDateTime at = QDateTime::currentDateTime();
    if (split->at) {
        at = QDateTime::fromString(QString::fromLocal8Bit(*split->at), "yyyy-MM-dd HH:mm");
        if (!at.isValid()) {
            return Refuse(
                err, "--at takes \"YYYY-MM-DD HH:MM\", not \"" + TerminalText(*split->at) + "\"");
        }
    }
    const bool scrolling =
        !split->text && split->words.size() == 1 && EndsWith(split->words.front(), ".srl");
    if (animated != scrolling) {
        return Refuse(err, animated ? "an animated WebP is made of a scrolling message file (.srl)"
                                    : "a scrolling message file is drawn as -o FILE.webp");
    }
    if (!split->text && split->words.size() != 1) {
        return Refuse(err, "render takes one message file, or --text and its lines");
    }
    QByteArray picture;
    if (scrolling) {
        ShiftMessage message;
        if (!ReadSrlFile(QString::fromLocal8Bit(split->words.front()), message)) {
            return Refuse(err, "cannot read the scrolling message file " +
                                   TerminalText(split->words.front()));
        }
        int cells = kDefaultScrollCells;
        if (split->size || split->id) {
            int status = kExitOk;
            const auto display = ContentDisplay(*split, load, status, error);
            if (!display) {
                return error.empty() ? status : Refuse(err, error);
            }
            cells = LineCapacity(display->columns);
        }
        const auto animation = AnimatedWebP(ScrollPass(message, cells, scale), kScrollStepMs);
        if (!animation) {
            return Refuse(err, SendMessage("webpFailed"));
        }
        picture = *animation;
    } else {
        PageMessage page;
        if (split->text) {
            int status = kExitOk;
            const auto display = ContentDisplay(*split, load, status, error);
            if (!display) {
                return error.empty() ? status : Refuse(err, error);
            }
            TextPageOutcome outcome =
                TextToPage(ContentLines(split->words), *display, {split->truncate});
            if (const auto* refusal = std::get_if<TextPageError>(&outcome)) {
                return Refuse(err, TerminalText(TextPageErrorText(*refusal)));
            }
            page = std::get<PageMessage>(outcome);
        } else if (!ReadMsgFile(QString::fromLocal8Bit(split->words.front()), page)) {
            return Refuse(err,
                          "cannot read the message file " + TerminalText(split->words.front()));
        }
        picture =
            PngBytes(DrawLedBoard(PageDotsAsShown(page, ClockFieldsAt(at), BlinkPhase::On), scale));
    }
    if (!WritePicture(*split->output, picture)) {
        err << "pavrix-send: "
            << SendText("cannotWrite")
                   .arg(QString::fromStdString(TerminalText(*split->output)))
                   .toStdString()
            << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace pavrix
