#pragma once

#include <QWidget>

/// The preview of the transform dialogs: shows an image (not owned) scaled to fit, keeping its aspect ratio,
/// centred, without smoothing. Paints nothing without an image or for an image without pixels.
class QtWidgetImageViewer : public QWidget {
    Q_OBJECT
public:
    explicit QtWidgetImageViewer(QWidget *parent);

    /// Shows `image` (kept as a pointer, not copied) and schedules a repaint.
    void setImage(const QImage *image);
    const QImage *image() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Where an image of `imageSize` is drawn in a widget of `widgetSize`: scaled to the widget's width,
    /// or to its height when that width would make it taller than the widget; centred.
    static QRect targetRect(const QSize &imageSize, const QSize &widgetSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_image = nullptr;
};
