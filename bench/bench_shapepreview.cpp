// Preview of a rectangle being dragged on a 6000×4000 image: bringing the overlay up to date by clearing
// only what the last preview drew and drawing the shape, against clearing the whole overlay every time.
#include "QtBrush.h"
#include "QtPen.h"
#include "QtToolRectangle.h"
#include "QtWidgetImage.h"

#include "BenchmarkMain.h"
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

namespace {

class RectanglePreview : public QtToolRectangle {
public:
    using QtTool::renderPreview;
    using QtToolRectangle::QtToolRectangle;
};

// A canvas at zoom 1 with a rectangle tool pressed at (1000, 1000), and the two ends the drag moves between:
// the rectangle is `size` wide and changes by a few pixels per move.
struct Dragging {
    explicit Dragging(int size)
        : there(
            QEvent::MouseMove, QPointF(1000 + size, 1000 + size * 2 / 3), Qt::NoButton, Qt::LeftButton, Qt::NoModifier)
        , back(QEvent::MouseMove, QPointF(1000 + size - 7, 1000 + size * 2 / 3 - 4), Qt::NoButton, Qt::LeftButton,
              Qt::NoModifier)
    {
        QImage image(6000, 4000, QImage::Format_ARGB32);
        image.fill(Qt::white);
        canvas.setImage(image);
        pen.setWidth(3);
        tool = std::make_unique<RectanglePreview>(&canvas, &brush, &pen);
        QMouseEvent press(
            QEvent::MouseButtonPress, QPointF(1000, 1000), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        tool->mousePressEvent(&press);
    }
    QMouseEvent *next()
    {
        forth = !forth;
        return forth ? &there : &back;
    }

    QtPen pen;
    QtBrush brush;
    QtWidgetImage canvas { nullptr, nullptr, nullptr };
    std::unique_ptr<RectanglePreview> tool;
    QMouseEvent there;
    QMouseEvent back;
    bool forth = false;
};

}

static void BM_PreviewPartialClear(benchmark::State &state)
{
    Dragging drag(int(state.range(0)));
    for (auto _ : state) {
        drag.tool->mouseDragEvent(drag.next());
        drag.tool->renderPreview();
        benchmark::DoNotOptimize(drag.tool->overlay()->constBits());
    }
}
BENCHMARK(BM_PreviewPartialClear)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

static void BM_PreviewFullClear(benchmark::State &state)
{
    Dragging drag(int(state.range(0)));
    QImage *overlay = drag.tool->overlay();
    for (auto _ : state) {
        drag.tool->mouseDragEvent(drag.next());
        overlay->fill(Qt::transparent);
        QPainter painter(overlay);
        drag.tool->draw(&painter);
        benchmark::DoNotOptimize(overlay->constBits());
    }
}
BENCHMARK(BM_PreviewFullClear)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

QUILLMARK_BENCHMARK_MAIN()
