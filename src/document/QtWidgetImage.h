#pragma once

#include "QtImage.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QPrinter;
class QtImageList;
class QtMdiWindow;
class QScrollArea;
class QtStatusBar;
class QtToolMediator;

/// The canvas: shows one document zoomed over a transparency grid, owns its file name, its undo history
/// and its tool dispatcher, and routes mouse, wheel and key events to zooming, panning and the active tool.
/// The widget is always the current image's size times the zoom factor, rounded.
class QtWidgetImage : public QWidget {
    Q_OBJECT
public:
    QtWidgetImage(QWidget *parent, QtStatusBar *statusBar, QtMdiWindow *mdiWindow);
    ~QtWidgetImage() override;

    // Document
    bool loadFile(const QString &fileName);
    bool setImage(const QImage &image);
    /// Writes the current image atomically, format from the suffix. Only a successful write collapses the
    /// history and clears the modified mark; on failure nothing changes and saveErrorString() tells why.
    bool save();
    bool saveAs(const QString &fileName);
    QString saveErrorString() const;
    /// The one entry point through which edits reach the document: records one undo step. A null image (a
    /// copy that could not be allocated) is refused: nothing is recorded, the document stays as it was, the
    /// user is told (messageReported) and the result is false.
    bool pushImage(const QImage &image);
    void undo();
    void redo();
    void setUndoRedoActions(QAction *undoAction, QAction *redoAction);
    void updateUndoRedo();
    QString fileName() const;
    bool hasImage() const;
    QtImageList *imageList() const;
    /// Current state of the history, or null while it is empty.
    QtImage *currentImage() const;
    QtMdiWindow *mdiWindow() const;

    // View
    void zoomIn();
    void zoomOut();
    void zoomReset();
    /// Multiplies the zoom by `factor`, within boundedZoom().
    void zoomBy(double factor);
    /// `zoom` limited so that an image of `imageSize` shows at least one pixel high and wide and at most the
    /// toolkit's largest widget size.
    static double boundedZoom(double zoom, const QSize &imageSize);
    double zoom() const;
    void clearBackground();
    void copy();
    void print(QPrinter *printer);
    QtToolMediator *toolMediator() const;

    /// Image coordinates of a widget position: rounded, then scaled by image size over widget size.
    QPointF mapToImage(const QPointF &widgetPosition) const;
    static QPointF mapToImage(const QPointF &widgetPosition, const QSize &imageSize, const QSize &widgetSize);
    /// Widget rectangle covering an image rectangle (grown to whole widget pixels).
    QRect mapFromImage(const QRectF &imageRect) const;
    /// Repaints only the widget area that shows the given image rectangle.
    void updateImageRect(const QRectF &imageRect);

    /// Draws the part of `image` that falls into `exposed` when the whole image is scaled to `widgetSize`.
    static void drawScaled(QPainter *painter, const QImage &image, const QSize &widgetSize, const QRect &exposed,
        Qt::ImageConversionFlags flags);
    /// Centred page placement of an image of `imageSize` at 90 % of the page width, or of its height when
    /// the width fit does not fit.
    static QRect printRect(const QRect &pageRect, const QSize &imageSize);

signals:
    void zoomChanged(double _rZoom);
    /// A message for the user about this document: a change that could not be recorded, a file that could
    /// not be read, what a save left out. The document window hands it to the main window's status bar.
    void messageReported(QString _sMessage);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void ensureBackground();
    void resizeToZoom();
    QScrollArea *scrollArea() const;

    QtMdiWindow *m_mdiWindow;
    QtStatusBar *m_statusBar;
    QPointer<QAction> m_redoAction;
    QPointer<QAction> m_undoAction;
    double m_zoom = 1.0;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_pressedButton = Qt::NoButton;
    QString m_fileName;
    QtImageList *m_imageList;
    std::unique_ptr<QtImage> m_background;
    QImage::Format m_backgroundFormat = QImage::Format_Invalid;
    QtToolMediator *m_toolMediator;
    QString m_saveError;

    static int s_untitledCounter;
};
