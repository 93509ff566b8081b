/*
 * Keeps four labels in a row and rewrites the text of one of them on each setter call. The label
 * text is the only state, so the getters return captions as shown, prefix included. Resetting
 * position or zoom puts back the bare caption the label started with.
 */
#include "QtStatusBar.h"

#include "ByteSize.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>

QtStatusBar::QtStatusBar(QWidget *parent)
    : QStatusBar(parent)
    , m_file(new QLabel(QStringLiteral("File"), this))
    , m_position(new QLabel(QStringLiteral("Position"), this))
    , m_size(new QLabel(QStringLiteral("Size"), this))
    , m_zoom(new QLabel(tr("Zoom"), this))
{
    setObjectName(QStringLiteral("QtStatusBar"));
    for (QLabel *label : { m_file, m_position, m_size, m_zoom })
        addWidget(label, 0);
}

void QtStatusBar::setFileSize(const QString &fileName)
{
    const QFileInfo info(fileName);
    // An empty name, a missing file and a folder count as 0 bytes instead of raising an error.
    const qint64 bytes = (!fileName.isEmpty() && info.isFile()) ? info.size() : 0;
    m_file->setText(QStringLiteral("File size: %1").arg(ByteSize::format(bytes)));
}

void QtStatusBar::setPosition(const QPoint &position)
{
    m_position->setText(QStringLiteral("Position: %1, %2").arg(position.x()).arg(position.y()));
}

void QtStatusBar::resetPosition() { m_position->setText(QStringLiteral("Position")); }

void QtStatusBar::setImageSize(const QImage &image)
{
    // sizeInBytes is the memory the pixels take, not the size on disk: 100 x 50 pixels at 32 bits
    // give 20000. A null image gives 0, 0 and 0 bytes.
    m_size->setText(QStringLiteral("Size: %1, %2 (%3)")
                        .arg(image.width())
                        .arg(image.height())
                        .arg(ByteSize::format(image.sizeInBytes())));
}

// Fixed notation with two decimals, so 1.5 reads "Zoom: 1.50".
void QtStatusBar::setZoom(double zoom) { m_zoom->setText(tr("Zoom: %1").arg(zoom, 0, 'f', 2)); }

void QtStatusBar::resetZoom() { m_zoom->setText(tr("Zoom")); }

QString QtStatusBar::fileText() const { return m_file->text(); }
QString QtStatusBar::positionText() const { return m_position->text(); }
QString QtStatusBar::sizeText() const { return m_size->text(); }
QString QtStatusBar::zoomText() const { return m_zoom->text(); }
