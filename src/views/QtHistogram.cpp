/*
 * Counts pixels into bins and draws them in two layers. calculateHistogram() fills m_counts and
 * sets both axis ranges, then paintChart() renders axes and bars into the buffered image, so it
 * has to run second. paintEvent() copies that image and draws the read-out over it, which lets
 * mouse and key moves call update() alone without counting or rendering again.
 */
#include "QtHistogram.h"

#include "PixelComponent.h"
#include "QtWidgetImage.h"
#include "QvAxisBottom.h"
#include "QvAxisLeft.h"
#include "QvPosition.h"
#include "QvSeriesBar.h"
#include "QvValue.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

// The read-outs and the series receive the axis pointers, so the axes must stay declared before
// them in the class.
QtHistogram::QtHistogram(QtWidgetImage *canvas, QWidget *parent)
    : QtChart(parent)
    , m_canvas(canvas)
    , m_component(PixelComponent::Lightness)
    , m_bottomAxis(new QvAxisBottom(this))
    , m_leftAxis(new QvAxisLeft(this))
    , m_position(new QvPosition(this, m_bottomAxis, m_leftAxis))
    , m_value(new QvValue(this, m_bottomAxis, m_leftAxis))
    , m_series(new QvSeriesBar(this, m_bottomAxis, m_leftAxis))
{
    setObjectName(QStringLiteral("QtHistogram"));
    // Focus is needed for the arrow keys, and tracking delivers mouse moves while no button is
    // pressed.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_cursor = centre();
    calculateHistogram();
    paintChart();
}

// The chart image holds no read-out, so a repaint is enough here. A mode outside the enum shows
// none.
void QtHistogram::setLabelMode(int mode)
{
    m_labelMode = mode;
    setCursor(mode == CoordinatesLabel ? Qt::BlankCursor : Qt::ArrowCursor);
    update();
}

void QtHistogram::setComponent(int component)
{
    m_component = component;
    calculateHistogram();
    paintChart();
    update();
}

int QtHistogram::labelMode() const { return m_labelMode; }

int QtHistogram::component() const { return m_component; }

QPointF QtHistogram::cursorPosition() const { return m_cursor; }

const QVector<int> &QtHistogram::counts() const { return m_counts; }

QvAxisBottom *QtHistogram::bottomAxis() const { return m_bottomAxis; }

QvAxisLeft *QtHistogram::leftAxis() const { return m_leftAxis; }

QvPosition *QtHistogram::positionReadout() const { return m_position; }

QvValue *QtHistogram::valueReadout() const { return m_value; }

// Integer division keeps the position on whole pixels: a width of 640 gives 639 / 2 = 319.
QPointF QtHistogram::centre() const { return QPointF((width() - 1) / 2, (height() - 1) / 2); }

void QtHistogram::calculateHistogram()
{
    const QImage *image = m_canvas ? m_canvas->currentImage() : nullptr;
    const int bins = PixelComponent::binCount(m_component);
    // Bins are numbered from 0, so the axis ends at 359 for Hue and at 255 for the other
    // components.
    m_bottomAxis->setRange(0, bins - 1);
    m_counts = PixelComponent::counts(image ? *image : QImage(), m_component);
    // An image without pixels counts nothing; a range of 0 to 0 would leave the left axis without a scale.
    const int largest = *std::max_element(m_counts.constBegin(), m_counts.constEnd());
    m_leftAxis->setRange(0, qMax(1, largest));
}

void QtHistogram::paintChart()
{
    const QColor background = palette().color(QPalette::Window);
    const QColor foreground = palette().color(QPalette::WindowText);
    QPainter painter(&m_image);
    painter.setBrush(background);
    painter.setPen(foreground);
    // The far corner is 2 less than the size because drawRect() with a one-pixel pen reaches one
    // pixel further: at width 100 the corner is 98 and the line falls on 99, the last column.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(m_image.width() - 2, m_image.height() - 2)));
    painter.setBrush(background.lighter(150));
    painter.drawRect(m_area);
    m_bottomAxis->draw(&painter);
    m_leftAxis->draw(&painter);
    // Set only after the axes are drawn, as their labels lie outside the plot area; the bars must
    // stay inside it.
    painter.setClipRect(m_area, Qt::ReplaceClip);
    m_series->setColor(PixelComponent::barColor(m_component));
    m_series->draw(&painter, m_counts);
    painter.setClipping(false);
}

void QtHistogram::paintEvent(QPaintEvent *event)
{
    // The base class copies the chart first; in the other order it would cover the read-out.
    QtChart::paintEvent(event);
    if (m_labelMode != CoordinatesLabel && m_labelMode != ValueLabel)
        return;
    QPainter painter(this);
    painter.setClipRect(m_area);
    painter.setBrush(palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    if (m_labelMode == CoordinatesLabel)
        m_position->draw(&painter, m_cursor);
    else
        m_value->draw(&painter, m_cursor, m_counts);
}

void QtHistogram::mouseMoveEvent(QMouseEvent *event)
{
    // Rounding keeps the position on whole pixels, so the one-pixel key steps continue from there.
    m_cursor = QPointF(qRound(event->localPos().x()), qRound(event->localPos().y()));
    update();
}

void QtHistogram::keyPressEvent(QKeyEvent *event)
{
    // The base handler may mark the event as ignored, so the arrow keys accept it again
    // afterwards.
    QtChart::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        m_cursor.rx() -= 1;
        break;
    case Qt::Key_Right:
        m_cursor.rx() += 1;
        break;
    case Qt::Key_Up:
        m_cursor.ry() -= 1;
        break;
    case Qt::Key_Down:
        m_cursor.ry() += 1;
        break;
    // Other keys keep the state the base class gave them, so Escape can still reach the dialog.
    default:
        return;
    }
    // The keys are the chart's own: they must not also move the focus to the dialog's next widget.
    event->accept();
    update();
}

void QtHistogram::resizeEvent(QResizeEvent *event)
{
    QtChart::resizeEvent(event);
    // A position from the old size could lie outside the new chart, so the read-out returns to the
    // middle.
    m_cursor = centre();
}
