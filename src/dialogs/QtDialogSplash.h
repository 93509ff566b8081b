#pragma once

#include "QtImage.h"

#include <QDate>
#include <QDialog>

/// The start-up splash: a frameless, always-on-top picture drawn in code with the application's name, the
/// build date and two bars that grow for about ten seconds. It closes itself after its ticks, on a mouse
/// press, when it loses the keyboard focus or when any modal window opens (a question at start must not sit
/// under it), and deletes itself when closed.
class QtDialogSplash : public QDialog {
    Q_OBJECT
public:
    /// Sized and centred for the first screen.
    explicit QtDialogSplash(QWidget *parent = nullptr);
    /// Sized and centred for a screen of `screenSize` pixels.
    QtDialogSplash(QWidget *parent, const QSize &screenSize);

    /// A third of the screen in each direction, rounded.
    static QSize sizeFor(const QSize &screenSize);
    /// Pixel size of the application's name on a splash `height` pixels high.
    static int namePixelSize(int height);

    /// The date this program was compiled (SOURCE_DATE_EPOCH when the build set it).
    static QDate buildDate();
    /// "Built today, …", "Built yesterday, …" or "Built on …, N days ago".
    static QString buildDateText(const QDate &built, const QDate &today);
    /// Reads a compiler date of the form "Mar 28 2020" (day possibly space-padded); invalid when malformed.
    static QDate parseCompilerDate(const QString &text);

    const QImage &picture() const;
    int borderWidth() const;
    /// Timer ticks of all splashes of the process so far.
    static int ticks();

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawPicture();

    int m_border;
    QSize m_screenSize;
    QtImage m_picture;
    int m_timer = 0;

    static int s_ticks;
};
