/*
 * Declares a status bar that is also a PositionDisplay, so code knowing only that interface can
 * report a position to it.
 */
#pragma once

#include "PositionDisplay.h"

#include <QStatusBar>

class QLabel;
class QImage;

/// Shows file size, cursor position, image size and zoom of the active document.
class QtStatusBar : public QStatusBar, public PositionDisplay {
    Q_OBJECT
public:
    explicit QtStatusBar(QWidget *parent);

    // Reads the size from disk at the call, so it must be called again after the file is written.
    void setFileSize(const QString &fileName);
    void setPosition(const QPoint &position) override;
    void resetPosition();
    void setImageSize(const QImage &image);
    void setZoom(double zoom);
    void resetZoom();

    QString fileText() const;
    QString positionText() const;
    QString sizeText() const;
    QString zoomText() const;

private:
    // The labels are children of the bar, which deletes them.
    QLabel *m_file;
    QLabel *m_position;
    QLabel *m_size;
    QLabel *m_zoom;
};
