/*
 * Paints the start-up picture once into an image and lets a timer drive the rest. Each tick
 * lengthens two grey bars in that image and asks for a repaint, which just copies the image to the
 * window. The tick count is static and never reset, so a second splash goes on from where the
 * first one stopped. Closing also deletes the dialog, so it has to be created with new and not
 * used after it closes.
 */
#include "QtDialogSplash.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <qdrawutil.h>

#ifndef QUILLMARK_BUILD_DATE
// Applies when the build defines no date. A replacement has to be a string literal in the same
// form, since parseCompilerDate() reads it.
#define QUILLMARK_BUILD_DATE __DATE__
#endif

int QtDialogSplash::s_ticks = 0;

namespace {

// In milliseconds; 400 ticks of 25 make ten seconds. Ticks are counted, not time, so a busy event
// loop makes the splash last longer.
constexpr int tickInterval = 25;
constexpr int tickCount = 400;

// Without a screen the fallback still gives the picture a real size, 213 by 160 pixels.
QSize firstScreenSize()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? QSize(640, 480) : screens.constFirst()->geometry().size();
}

}

QtDialogSplash::QtDialogSplash(QWidget *parent)
    : QtDialogSplash(parent, firstScreenSize())
{
}

// The bars are a tenth of a logical inch plus one pixel wide: 10 pixels at 96 dpi, and never 0.
// The picture has to exist before drawPicture() runs, which takes its measures from it, and it has
// the window's exact size, so paintEvent() needs no scaling.
QtDialogSplash::QtDialogSplash(QWidget *parent, const QSize &screenSize)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_border(logicalDpiX() / 10 + 1)
    , m_screenSize(screenSize)
{
    setObjectName(QStringLiteral("QtDialogSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::PointingHandCursor);
    // Takes the keyboard focus when shown, so that activating any other window reaches focusOutEvent.
    setFocusPolicy(Qt::StrongFocus);
    const QSize size = sizeFor(m_screenSize);
    setFixedSize(size);
    m_picture = QtImage(size, QImage::Format_RGB32);
    // Two strips are never painted by the picture's steps; black keeps them from showing stale memory.
    m_picture.fill(Qt::black);
    drawPicture();
    // Stays on top of everything, so it watches for the modal windows it would hide.
    qApp->installEventFilter(this);
}

QSize QtDialogSplash::sizeFor(const QSize &screenSize)
{
    return QSize(qRound(screenSize.width() / 3.0), qRound(screenSize.height() / 3.0));
}

// The lower limit of 1 is there because a font's pixel size must be greater than 0.
int QtDialogSplash::namePixelSize(int height) { return qMax(1, height / 3); }

const QImage &QtDialogSplash::picture() const { return m_picture; }

int QtDialogSplash::borderWidth() const { return m_border; }

int QtDialogSplash::ticks() { return s_ticks; }

QDate QtDialogSplash::parseCompilerDate(const QString &text)
{
    // simplified() turns the padded "Mar  8 2020" into "Mar 8 2020", which the single d matches.
    // The C locale is needed because compilers write English month names whatever the user's
    // language.
    return QLocale::c().toDate(text.simplified(), QStringLiteral("MMM d yyyy"));
}

QDate QtDialogSplash::buildDate() { return parseCompilerDate(QStringLiteral(QUILLMARK_BUILD_DATE)); }

QString QtDialogSplash::buildDateText(const QDate &built, const QDate &today)
{
    const QString date = QLocale().toString(built, QStringLiteral("dddd, d MMMM yyyy"));
    const qint64 days = built.daysTo(today);
    if (days == 0)
        return tr("Built today, %1").arg(date);
    if (days == 1)
        return tr("Built yesterday, %1").arg(date);
    return tr("Built on %1, %2 days ago").arg(date).arg(days);
}

void QtDialogSplash::drawPicture()
{
    const int w = m_picture.width();
    const int h = m_picture.height();
    const int b = m_border;
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, QColor(Qt::blue).lighter(150));
    gradient.setColorAt(1, Qt::black);
    const QBrush fill(gradient);
    // A QRect built from two corners includes both. With w = 640 and b = 10 the panel covers
    // columns 10 to 628 and the right bar starts at 630, so column 629 and the last row between
    // the bars keep the black fill.
    qDrawShadePanel(&painter, QRect(QPoint(b, 0), QPoint(w - b - 2, h - 2)), palette(), false, 4, &fill);
    painter.fillRect(QRect(0, 0, b, h), Qt::blue);
    painter.fillRect(QRect(w - b, 0, b, h), Qt::blue);

    // Fractions of the picture let the shapes grow with it: at 640 by 360 the rectangle starts at
    // 80, 45 and measures 160 by 90.
    const int w8 = qRound(w / 8.0), w4 = qRound(w / 4.0), w2 = qRound(w / 2.0);
    const int h8 = qRound(h / 8.0), h4 = qRound(h / 4.0), h2 = qRound(h / 2.0);
    painter.setOpacity(0.5);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::blue, 2));
    painter.setBrush(Qt::green);
    painter.drawRect(w8, h8, w4, h4);
    painter.setBrush(Qt::red);
    painter.drawEllipse(w8 + w2, h8, w4, h4);
    painter.setPen(QPen(Qt::magenta, 2));
    painter.setBrush(Qt::cyan);
    const QPoint triangle[] = { { w8, h4 + h2 }, { 2 * w8, h4 + h2 + h8 }, { w4 + w2, h4 + h2 } };
    painter.drawPolygon(triangle, 3, Qt::OddEvenFill);

    // The half opacity was for the three shapes; the texts have to be solid.
    painter.setOpacity(1.0);
    painter.setPen(Qt::white);
    const QRect textArea = m_picture.rect().adjusted(0, 0, -w / 20, -h / 20);
    painter.drawText(textArea, Qt::AlignRight | Qt::AlignBottom, buildDateText(buildDate(), QDate::currentDate()));

    QFont nameFont = font();
    nameFont.setFamily(QStringLiteral("Times new roman"));
    nameFont.setBold(true);
    nameFont.setItalic(true);
    nameFont.setPixelSize(namePixelSize(h));
    // Where no Times-like face is installed the substitute can be much wider; the name must stay whole.
    const QString name = QGuiApplication::applicationDisplayName();
    const int room = w - 4 * b;
    const int width = QFontMetrics(nameFont).horizontalAdvance(name);
    // Shrinks the font in proportion: with 600 pixels of room, a name 900 wide at size 120 gets
    // size 80. The integer division rounds down, towards the narrower side.
    if (width > room && room > 0)
        nameFont.setPixelSize(qMax(1, nameFont.pixelSize() * room / width));
    painter.setFont(nameFont);
    painter.drawText(m_picture.rect(), Qt::AlignCenter, name);
}

void QtDialogSplash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QRect frame = frameGeometry();
    move((m_screenSize.width() - frame.width()) / 2, (m_screenSize.height() - frame.height()) / 2);
    // A dialog can be shown more than once; a second timer would make the bars grow at double
    // speed.
    if (!m_timer)
        m_timer = startTimer(tickInterval);
}

void QtDialogSplash::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer) {
        QDialog::timerEvent(event);
        return;
    }
    // Tests the old count, then raises it: the tick that finds 401 closes the splash and leaves
    // 402. A splash created after that closes at its first tick.
    if (s_ticks++ > tickCount) {
        killTimer(m_timer);
        m_timer = 0;
        close();
        return;
    }
    // At tick 100 of 400 a picture 360 high has 90 grey rows. The bars are repainted from the top
    // each time, and a count past 400 only reaches below the picture, where the painter clips it.
    const int rows = int(qint64(m_picture.height()) * s_ticks / tickCount);
    if (rows > 0) {
        QPainter painter(&m_picture);
        painter.fillRect(0, 0, m_border, rows, Qt::darkGray);
        painter.fillRect(m_picture.width() - m_border, 0, m_border, rows, Qt::darkGray);
    }
    update();
}

void QtDialogSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void QtDialogSplash::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    // The deletion is deferred to the event loop, so this handler can still return normally.
    close();
}

void QtDialogSplash::focusOutEvent(QFocusEvent *event)
{
    QDialog::focusOutEvent(event);
    close();
}

bool QtDialogSplash::eventFilter(QObject *watched, QEvent *event)
{
    // As an application-wide filter this sees the events of other objects too, not only widgets,
    // so isWidgetType() has to be tested before the cast. The event itself is passed on.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && widget->isModal())
            close();
    }
    return QDialog::eventFilter(watched, event);
}
