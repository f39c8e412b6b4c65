// The Scrolling Message Editor's canvas of 30 cells, redrawn after every key
// while the cursor travels over a message of 1000 characters, against one
// drawText of 30 characters.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <memory>
#include <vector>

#include "bench/ratio_reporter.h"
#include "pages/char_canvas.h"
#include "scrolling/frm_shift_msg.h"

namespace {

constexpr int kStartLength = 999;

struct Stroke {
    Qt::Key key;
    QString text;
};

pavrix::MsgLineArea& Canvas(const pavrix::frmShiftMsg& editor) {
    return *editor.findChild<pavrix::MsgLineArea*>(QStringLiteral("Picture1"));
}

void Press(pavrix::MsgLineArea& canvas, const Stroke& stroke) {
    QKeyEvent event(QEvent::KeyPress, stroke.key, Qt::NoModifier, stroke.text);
    QApplication::sendEvent(&canvas, &event);
}

// Every colour code, boxed and shadowed ones included, every face.
void TypeMessage(pavrix::frmShiftMsg& editor) {
    const QString text = QStringLiteral("The quick brown fox jumps over 13 lazy dogs! ");
    auto* colors = editor.findChild<QComboBox*>(QStringLiteral("ComboColor"));
    auto* sizes = editor.findChild<QComboBox*>(QStringLiteral("ComboSize"));
    for (int i = 0; i < kStartLength; ++i) {
        colors->setCurrentIndex((i / 3) % 16);
        sizes->setCurrentIndex((i / 7) % 4);
        Press(Canvas(editor), {Qt::Key_unknown, QString(text[i % text.size()])});
    }
}

// From the start to the end one step at a time, typing at the end (the
// 1001st character is refused), and the long jumps; it ends where it began,
// after the last of 999 characters, so that it can run again and again.
std::vector<Stroke> Journey() {
    std::vector<Stroke> strokes{{Qt::Key_Home, {}}};
    strokes.insert(strokes.end(), kStartLength, Stroke{Qt::Key_Right, {}});
    strokes.push_back({Qt::Key_X, QStringLiteral("x")});
    strokes.push_back({Qt::Key_Y, QStringLiteral("y")});
    strokes.push_back({Qt::Key_Backspace, {}});
    strokes.push_back({Qt::Key_Home, {}});
    strokes.push_back({Qt::Key_End, {}});
    strokes.insert(strokes.end(), pavrix::kShiftVisibleCells, Stroke{Qt::Key_Left, {}});
    strokes.push_back({Qt::Key_End, {}});
    return strokes;
}

bool HasRed(const QImage& image) {
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == QColor(255, 0, 0)) {
                return true;
            }
        }
    }
    return false;
}

void DrawText30(benchmark::State& state) {
    const QString text = QStringLiteral("The quick brown fox jumps over");
    QImage image(pavrix::kShiftCanvasWidth, pavrix::kShiftCanvasHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(pavrix::CanvasFont());
        painter.fillRect(image.rect(), pavrix::CanvasBackground());
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(1, painter.fontMetrics().ascent(), text);
    }
    if (!HasRed(image)) {
        state.SkipWithError("nothing was drawn");
    }
}
BENCHMARK(DrawText30)->Unit(benchmark::kMicrosecond);

// One iteration is one key of the journey, handled and drawn by the editor.
void ShiftCanvasKey(benchmark::State& state) {
    auto editor = std::make_unique<pavrix::frmShiftMsg>(pavrix::LinkFactory::FromSettings());
    TypeMessage(*editor);
    const std::vector<Stroke> journey = Journey();
    pavrix::MsgLineArea& canvas = Canvas(*editor);
    std::size_t next = 0;
    for (auto _ : state) {
        Press(canvas, journey[next]);
        next = (next + 1) % journey.size();
    }
    if (editor->Message().size() < std::size_t(kStartLength) || !HasRed(canvas.image())) {
        state.SkipWithError("the editor did not take the keys");
    }
}
BENCHMARK(ShiftCanvasKey)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    pavrix::bench::AddRatio("ShiftCanvasKey", "DrawText30", 3.0);
    return pavrix::bench::RunWithRatios(argc, argv);
}
