#include "QtTransform.h"

#include "ImageMemory.h"
#include "QtImageList.h"
#include "QtTransformProgress.h"
#include "QtWidgetImage.h"
#include "RowBandRunner.h"

#include <QApplication>

QtTransform::QtTransform(QtWidgetImage *widgetImage)
    : QObject(widgetImage)
    , m_widgetImage(widgetImage)
{
}

QtTransform::~QtTransform() = default;

bool QtTransform::computeCurrent()
{
    m_status = NotRun;
    m_reason.clear();
    const QtImage *current = m_widgetImage ? m_widgetImage->imageList()->current() : nullptr;
    if (!current)
        return false;
    if (!m_result.isNull() && m_resultSource == current->cacheKey())
        return true;
    m_result = QImage();
    // A copy of the state: the history may drop it while the window repaints during a long run.
    const QImage source = *current;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QtTransformProgress progress(title());
        m_result = compute(source, &progress);
        if (progress.wasCancelled()) {
            m_result = QImage();
            m_status = Cancelled;
            return false;
        }
    } else {
        m_result = compute(source, RowBandRunner::plain());
    }
    if (m_result.isNull()) {
        if (m_status != Refused)
            refuse(tr("There is not enough memory for the result."));
        return false;
    }
    m_resultSource = source.cacheKey();
    return true;
}

bool QtTransform::prepare() { return computeCurrent(); }

void QtTransform::apply()
{
    if (!computeCurrent())
        return;
    const QImage result = m_result;
    m_result = QImage();
    m_widgetImage->pushImage(result);
    if (changesSize())
        m_widgetImage->zoomReset();
    m_widgetImage->update();
    m_status = Applied;
}

QtTransform::Status QtTransform::status() const { return m_status; }

QString QtTransform::reason() const { return m_reason; }

QtWidgetImage *QtTransform::widgetImage() const { return m_widgetImage; }

bool QtTransform::changesSize() const { return false; }

QImage QtTransform::refuse(const QString &reason)
{
    m_status = Refused;
    m_reason = reason;
    return QImage();
}

bool QtTransform::fits(const QSize &size, QImage::Format format, int count)
{
    const QString why = ImageMemory::refusal(size, format, count);
    if (why.isEmpty())
        return true;
    refuse(why);
    return false;
}
