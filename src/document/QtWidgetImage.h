#pragma once

#include "PhotoMetadata.h"
#include "QtImage.h"
#include "SaveOptions.h"
#include "ScreenTiles.h"

#include <QColorSpace>
#include <QPointer>
#include <QWidget>
#include <memory>

class CanvasTools;
class CanvasTransforms;
class PositionDisplay;
class QAction;
class QMimeData;
class QMouseEvent;
class QPrinter;
class QtImageList;
class QtMdiWindow;
class QtPen;
class QScrollArea;
class QtToolMediator;
class QtTransformMediator;

/// The canvas: shows one document zoomed over a transparency grid, owns its file name, its undo history
/// and its tool dispatcher, and routes mouse, wheel and key events to zooming, panning and the active tool.
/// The widget is always the current image's size times the zoom factor, rounded.
///
/// The tool and transform dispatchers belong to layers above the document: the canvas reaches them through
/// CanvasTools and CanvasTransforms, and the pixel under the mouse goes to a PositionDisplay (the status bar).
/// The document window it sits in is only handed back by mdiWindow(); that window follows documentChanged to
/// show the modified mark.
class QtWidgetImage : public QWidget {
    Q_OBJECT
public:
    QtWidgetImage(QWidget *parent, PositionDisplay *statusBar, QtMdiWindow *mdiWindow);
    ~QtWidgetImage() override;

    // Document
    bool loadFile(const QString &fileName);
    bool setImage(const QImage &image);
    /// The document of `fileName`, whose pixels were decoded elsewhere (off the GUI thread).
    bool setImage(const QImage &image, const QString &fileName);
    /// Unsaved work brought back after a crash: it matches no file, so it counts as modified. `fileName` is the
    /// file it was opened from, or empty for an image that was never saved.
    bool restoreUnsaved(const QImage &image, const QString &fileName);
    /// Writes the current image atomically, format from the suffix, at the quality or compression `options` give
    /// it. Only a successful write collapses the
    /// history and clears the modified mark; on failure nothing changes and saveErrorString() tells why.
    bool save(const SaveOptions &options = SaveOptions());
    bool saveAs(const QString &fileName, const SaveOptions &options = SaveOptions());
    QString saveErrorString() const;
    /// The colour profile of the file the document came from (invalid without one). The pixels stay in that
    /// space through every edit; the canvas shows them converted, and saving writes the profile back.
    const QColorSpace &colorSpace() const { return m_colorSpace; }
    /// The photo metadata of the document's file, written back on save (brought up to date there).
    const PhotoMetadata &metadata() const { return m_metadata; }
    void setMetadata(const PhotoMetadata &metadata) { m_metadata = metadata; }
    /// The one entry point through which edits reach the document: records one undo step. A null image (a
    /// copy that could not be allocated) is refused: nothing is recorded, the document stays as it was, the
    /// user is told (messageReported) and the result is false.
    /// `label` says what made the state (the tool's or transform's name), as the history lists it.
    bool pushImage(const QImage &image, const QString &label = QString());
    /// Records a new state equal to the current one, to be changed in place by editImageInPlace (one stroke),
    /// and returns it; only the tiles an edit touches are copied for the older states. Null without an image.
    QtImage *pushImageInPlace(const QString &label = QString());
    /// The current image, which the caller may change inside `area` (image coordinates) and nowhere else.
    QtImage *editImageInPlace(const QRect &area);
    void undo();
    void redo();
    /// Goes to state `index` of the history in one step and refreshes as undo and redo do; nothing happens for
    /// an index outside the history.
    void moveToState(int index);
    void setUndoRedoActions(QAction *undoAction, QAction *redoAction);
    /// After every change of the history: undo and redo, the modified mark, `documentChanged`.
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
    /// Zooms so that the whole image shows in the scroll area without scroll bars.
    void zoomFit();
    /// Multiplies the zoom by `factor`, within boundedZoom().
    void zoomBy(double factor);
    /// `zoom` limited so that an image of `imageSize` shows at least one pixel high and wide and at most the
    /// toolkit's largest widget size.
    static double boundedZoom(double zoom, const QSize &imageSize);
    double zoom() const;
    void clearBackground();
    /// Puts the selection of an active selection tool, or else the whole current image, on the clipboard.
    void copy();
    /// The pen model a selection dropped onto this canvas outlines with; without one the source tool's pen.
    void setPenModel(QtPen *pen);
    /// The drop of a selection dragged from `source` (null when it comes from elsewhere): installs the same
    /// kind of selection tool with the dragged image placed in move mode; a polygon keeps the source's
    /// vertices. A drop onto its own canvas, a polygon without a source, or other data changes nothing.
    /// Returns whether a tool was installed.
    bool dropSelection(const QMimeData *mime, QtWidgetImage *source);
    void print(QPrinter *printer);
    QtToolMediator *toolMediator() const;
    QtTransformMediator *transformMediator() const;

    /// The image pixel drawn under a widget position (which may lie outside the widget): the one the device
    /// pixel under it shows, by the rule the painting samples with (ScaledView), on a surface of `ratio` device
    /// pixels per widget pixel. The status bar and the picker report this pixel.
    QPoint pixelAt(const QPointF &widgetPosition) const;
    static QPoint pixelAt(
        const QPointF &widgetPosition, const QSize &imageSize, const QSize &widgetSize, double ratio = 1.0);
    /// Image coordinates of a widget position for the tools: the leading edge of the device pixel under it,
    /// kept inside the image pixel drawn there, so that truncating them gives pixelAt().
    QPointF mapToImage(const QPointF &widgetPosition) const;
    static QPointF mapToImage(
        const QPointF &widgetPosition, const QSize &imageSize, const QSize &widgetSize, double ratio = 1.0);
    /// The widget position of a mouse event to map: the window system's own, finer than the event's
    /// rounded local position when the screen has a fractional number of device pixels per widget pixel.
    QPointF eventPosition(const QMouseEvent *event) const;
    /// The widget rectangle whose pixels show the image pixels of `imageRect` (grown to whole image pixels); on a
    /// high-resolution screen, the one that covers every device pixel showing them.
    QRect mapFromImage(const QRectF &imageRect) const;
    /// Repaints only the widget area that shows the given image rectangle.
    void updateImageRect(const QRectF &imageRect);

    /// Draws, on a painter of this widget, the part of `exposed` that shows `image` as the canvas shows its
    /// image: `image` stands at `imageOrigin` of the current image (a layer of its size, or a part of it).
    /// Every widget pixel shows the image pixel under its centre, so a partial repaint gives the pixels of a
    /// whole one.
    void drawScaled(QPainter *painter, const QImage &image, const QRect &exposed, const QPoint &imageOrigin = QPoint());
    /// Like drawScaled(), over the transparency grid where `image` has an alpha channel: how the canvas
    /// shows its image, here for any image standing at `imageOrigin` of the current one.
    void paintImage(QPainter *painter, const QImage &image, const QRect &exposed, const QPoint &imageOrigin = QPoint());
    /// Emits messageReported: for tools and transforms with something to tell the user.
    void reportMessage(const QString &message);
    /// Centred page placement of an image of `imageSize` at 90 % of the page width, or of its height when
    /// the width fit does not fit.
    static QRect printRect(const QRect &pageRect, const QSize &imageSize);

signals:
    void zoomChanged(double _rZoom);
    /// The history changed: an edit, undo, redo, a save, a new image. Whether the document is modified is
    /// `imageList()->isModified()`.
    void documentChanged();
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
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    /// Ends a left-button drag under way as a release at its last position: the canvas stopped being the
    /// active one, or something else took the mouse. The moves that still arrive then draw nothing.
    void endDrag();
    void refreshUndoRedo();
    QString nextUntitledName();
    bool adoptImage(const QImage &image, const QString &fileName, const QString &label);
    void ensureBackground(QImage::Format format);
    /// `image` tagged with the document's colour profile where its format can hold one, sharing its pixels.
    QImage withProfile(const QImage &image) const;
    void resizeToZoom();
    QScrollArea *scrollArea() const;

    QtMdiWindow *m_mdiWindow;
    PositionDisplay *m_statusBar;
    QPointer<QAction> m_redoAction;
    QPointer<QAction> m_undoAction;
    double m_zoom = 1.0;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_pressedButton = Qt::NoButton;
    QPointF m_lastMousePosition;
    bool m_inPress = false;
    QString m_fileName;
    QtImageList *m_imageList;
    /// The grid's two pixel values in the format it is drawn in, for the current image's format.
    std::unique_ptr<QtImage> m_background;
    QImage::Format m_backgroundFormat = QImage::Format_Invalid;
    QColor m_backgroundColor1;
    QColor m_backgroundColor2;
    QSize m_cell;
    // Reused from paint to paint: fresh memory for every repaint would cost more than the sampling.
    QImage m_sampleBuffer;
    QImage m_gridBuffer;
    CanvasTools *m_tools;
    CanvasTransforms *m_transforms;
    QString m_saveError;
    QColorSpace m_colorSpace;
    PhotoMetadata m_metadata;
    /// The image converted for the screen where its colour profile asks for it.
    ScreenTiles m_screenTiles;

    static int s_untitledCounter;
};
