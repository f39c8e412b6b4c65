// The preview's redraw of a full page of the widest panel, 12 lines of 600
// characters (3000 dot-columns), against one drawText of the same text.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "bench/ratio_reporter.h"
#include "pages/char_canvas.h"
#include "pages/led_board.h"
#include "pages/page_as_shown.h"
#include "pages/qt_panel_preview.h"

namespace {

constexpr int kColumns = 3000;
constexpr int kLineCharacters = kColumns / 5;

// Every colour code, boxed and shadowed ones included, every size, some
// blinking, and the date, time and graphic fields.
pavrix::PageMessage FullPage() {
    const std::string text = "The quick brown fox jumps over 13 lazy dogs! DD MMM YYYY HH:MM ~A";
    pavrix::PageMessage page;
    page.Rows = pavrix::kPageLineCount;
    page.Columns = kColumns;
    for (pavrix::PageLine& line : page.Lines) {
        for (std::size_t i = 0; i < kLineCharacters; ++i) {
            line.Text += text[i % text.size()];
            line.ColorCodes += static_cast<char>('A' + (i / 3) % 16);
            line.SizeCodes += static_cast<char>('A' + (i / 7) % 4);
            line.BlinkFlags += i % 5 == 0 ? 'B' : 'N';
        }
    }
    return page;
}

bool HasColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == colour) {
                return true;
            }
        }
    }
    return false;
}

bool HasLitRed(const QImage& image) {
    return HasColour(image, pavrix::LedColour(pavrix::Led::Red).rgb());
}

bool HasRed(const QImage& image) { return HasColour(image, qRgb(255, 0, 0)); }

// The page's text as the editor's twelve line areas hold it, in one drawText.
void DrawTextFullPage(benchmark::State& state) {
    const pavrix::PageMessage page = FullPage();
    QString text;
    for (const pavrix::PageLine& line : page.Lines) {
        text += QString::fromLatin1(line.Text) + QLatin1Char('\n');
    }
    QImage image(kLineCharacters * pavrix::kCellWidth + 5,
                 pavrix::kPageLineCount * pavrix::kCellHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(pavrix::CanvasFont());
        painter.fillRect(image.rect(), Qt::black);
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    }
    if (!HasRed(image)) {
        state.SkipWithError("nothing was drawn");
    }
}
BENCHMARK(DrawTextFullPage)->Unit(benchmark::kMicrosecond);

// What the preview does on a change: the frames of the page read as the panel
// reads them, its dots, and the LEDs drawn at the preview's zoom.
void PreviewRedrawFullPage(benchmark::State& state) {
    const pavrix::PageMessage page = FullPage();
    const pavrix::ClockFields clock{"18 DEC 2026", "23:50"};
    QImage image;
    for (auto _ : state) {
        const pavrix::DotMatrix dots = pavrix::PageDotsAsShown(page, clock, pavrix::BlinkPhase::On);
        image = pavrix::DrawLedBoard(dots, pavrix::PreviewZoom(dots.Width()));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = image.width() * image.height();
    if (!HasLitRed(image)) {
        state.SkipWithError("nothing was drawn");
    }
}
BENCHMARK(PreviewRedrawFullPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    pavrix::bench::AddRatio("PreviewRedrawFullPage", "DrawTextFullPage", 3.0);
    return pavrix::bench::RunWithRatios(argc, argv);
}
