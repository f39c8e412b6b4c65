// Redrawing a whole line of the widest panel, as the editors do after every
// key, against one drawText of the same characters.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "bench/ratio_reporter.h"
#include "pages/char_canvas.h"

namespace {

using pavrix::kCellWidth;

// 3000 dot-columns hold 600 characters.
constexpr std::size_t kFullLine = 600;

// Every colour code, boxed and shadowed ones included, every face, some blinking.
pavrix::PageLine MixedLine(std::size_t length) {
    // Colours and sizes repeat at different lengths, so they combine in many ways: the colour
    // codes run from A to P and start again after 48 characters, the size codes from A to D and
    // again after 28. Character 50, counted from 0, has colour A, size D and blinks.
    const std::string text = "The quick brown fox jumps over 13 lazy dogs! DD MMM YYYY HH:MM ~A";
    pavrix::PageLine line;
    for (std::size_t i = 0; i < length; ++i) {
        // One character goes to each string, so all four keep the same length.
        line.Text += text[i % text.size()];
        line.ColorCodes += static_cast<char>('A' + (i / 3) % 16);
        line.SizeCodes += static_cast<char>('A' + (i / 7) % 4);
        line.BlinkFlags += i % 5 == 0 ? 'B' : 'N';
    }
    return line;
}

QImage LineArea(int width) {
    QImage image(width, pavrix::kCellHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and chance red ones would satisfy HasRed.
    image.fill(Qt::black);
    return image;
}

// Called for each new painter, which starts without this font and background.
void Prepare(QPainter& painter) {
    painter.setFont(pavrix::CanvasFont());
    painter.setBackground(pavrix::CanvasBackground());
}

// Something must have been drawn in a colour of the glyphs.
bool HasRed(const QImage& image) {
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // An exact match, so blended edge pixels do not count.
            if (image.pixelColor(x, y) == QColor(255, 0, 0)) {
                return true;
            }
        }
    }
    return false;
}

void DrawTextFullPanel(benchmark::State& state) {
    const pavrix::PageLine line = MixedLine(kFullLine);
    const QString text = QString::fromLatin1(line.Text);
    QImage image = LineArea(static_cast<int>(kFullLine) * kCellWidth + 5);
    for (auto _ : state) {
        // The painter is made and ended within the timed loop, here and in the other benchmarks,
        // so its cost is in each figure and the image is free to read afterwards.
        QPainter painter(&image);
        Prepare(painter);
        painter.fillRect(image.rect(), painter.background());
        painter.setPen(QColor(255, 0, 0));
        // drawText takes the baseline, so the ascent puts the top of the text at 0.
        painter.drawText(1, painter.fontMetrics().ascent(), text);
    }
    // After the loop, so the search for a red pixel is not timed.
    if (!HasRed(image)) {
        state.SkipWithError("nothing was drawn");
    }
}
BENCHMARK(DrawTextFullPanel)->Unit(benchmark::kMicrosecond);

void DrawLineFullPanel(benchmark::State& state) {
    const pavrix::PageLine line = MixedLine(kFullLine);
    QImage image = LineArea(static_cast<int>(kFullLine) * kCellWidth + 5);
    for (auto _ : state) {
        QPainter painter(&image);
        Prepare(painter);
        pavrix::DrawLineCells(painter, line, image.width());
    }
    if (!HasRed(image)) {
        state.SkipWithError("nothing was drawn");
    }
}
BENCHMARK(DrawLineFullPanel)->Unit(benchmark::kMicrosecond);

// The same line drawn one DrawCharCell at a time.
void DrawCellsFullPanel(benchmark::State& state) {
    const pavrix::PageLine line = MixedLine(kFullLine);
    QImage image = LineArea(static_cast<int>(kFullLine) * kCellWidth + 5);
    for (auto _ : state) {
        QPainter painter(&image);
        Prepare(painter);
        painter.fillRect(image.rect(), painter.background());
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The left edge is passed as 16 bits: the last cell starts at 599 * kCellWidth + 1,
            // which fits as long as a cell is at most 54 pixels wide.
            pavrix::DrawCharCell(painter, line.ColorCodes[i], line.SizeCodes[i],
                                 std::string_view(line.Text).substr(i, 1),
                                 static_cast<std::int16_t>(i * kCellWidth + 1), 0);
        }
    }
    if (!HasRed(image)) {
        state.SkipWithError("nothing was drawn");
    }
}
BENCHMARK(DrawCellsFullPanel)->Unit(benchmark::kMicrosecond);

// The scrolling editor's window of 30 cells into a line of 1000 characters.
void DrawLineScrollWindow(benchmark::State& state) {
    const pavrix::PageLine line = MixedLine(1000);
    QImage image = LineArea(30 * kCellWidth + 5);
    for (auto _ : state) {
        QPainter painter(&image);
        Prepare(painter);
        // The line is far longer than the image, so the figure shows whether the time follows the
        // visible cells or the whole line.
        pavrix::DrawLineCells(painter, line, image.width(), 500);
    }
    if (!HasRed(image)) {
        state.SkipWithError("nothing was drawn");
    }
}
BENCHMARK(DrawLineScrollWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The names are those BENCHMARK takes from the functions, so renaming one needs a change here.
    // The pair is added before the run starts.
    pavrix::bench::AddRatio("DrawLineFullPanel", "DrawTextFullPanel", 3.0);
    return pavrix::bench::RunWithRatios(argc, argv);
}
