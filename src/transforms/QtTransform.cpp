/*
 * Runs a transform on the canvas's current image and keeps the outcome as a status, a reason and
 * one cached result. Both prepare and apply go through computeCurrent, which calls the subclass's
 * compute unless a result for the same image is held; apply then hands that result to the history.
 * A compute that cannot deliver records why through refuse, directly or by way of fits and
 * withinBudget.
 */
#include "QtTransform.h"

#include "DecodeBudget.h"
#include "ImageMemory.h"
#include "QtImageList.h"
#include "QtTransformMediator.h"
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
    // Cleared on each attempt, so a successful prepare leaves NotRun; Applied is set only at the
    // end of apply.
    m_status = NotRun;
    m_reason.clear();
    const QtImage *current = m_widgetImage ? m_widgetImage->imageList()->current() : nullptr;
    if (!current)
        return false;
    if (!m_result.isNull() && m_resultSource == current->cacheKey())
        return true;
    // Lets go of a result made for another image before memory for the new one is needed.
    m_result = QImage();
    // A copy of the state: the history may drop it while the window repaints during a long run.
    const QImage source = *current;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QtTransformProgress progress(title());
        m_result = compute(source, &progress);
        // Tested before the null check, so that a cancelled run is not reported as a lack of
        // memory. A result that was still completed is dropped as well.
        if (progress.wasCancelled()) {
            m_result = QImage();
            m_status = Cancelled;
            return false;
        }
    } else {
        m_result = compute(source, RowBandRunner::plain());
    }
    if (m_result.isNull()) {
        // A null image without a call of refuse means that memory could not be had; a reason
        // already recorded is kept.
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
    // The cached result is given up here, so a second apply computes anew from the state that is
    // then current.
    const QImage result = m_result;
    m_result = QImage();
    // Fetched again, since the history may have changed during the run, and before the push, so
    // that the label describes the source.
    const QtImage *current = m_widgetImage->imageList()->current();
    const QString label = current ? historyLabel(*current) : title();
    m_widgetImage->pushImage(result, label);
    if (changesSize())
        m_widgetImage->zoomReset();
    m_widgetImage->update();
    m_status = Applied;
}

QString QtTransform::historyLabel(const QImage &) const { return title(); }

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

bool QtTransform::withinBudget(const QSize &size, QImage::Format format)
{
    const QString unmakeable = ImageMemory::refusal(size, format, 0);
    if (!unmakeable.isEmpty()) {
        refuse(unmakeable);
        return false;
    }
    // A transform without a canvas or mediator is held to the default budget.
    const DecodeBudget budget = m_widgetImage && m_widgetImage->transformMediator()
        ? m_widgetImage->transformMediator()->budget()
        : DecodeBudget::defaults();
    if (qint64(size.width()) * size.height() > budget.maxPixels()) {
        refuse(tr("The result would be %1 × %2 pixels; images of up to %3 megapixels can be opened or made.")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(double(budget.maxPixels()) / 1e6, 0, 'f', 1));
        return false;
    }
    const qint64 bytes = DecodeBudget::estimatedBytes(size, format);
    if (bytes > budget.maxBytes()) {
        // The need is rounded up and the limit down, so one byte over 512 MB reads as 513 MB
        // against 512 MB rather than as two equal numbers.
        refuse(tr("The result would be %1 × %2 pixels and need %3 MB of memory; images of up to %4 MB can be "
                  "opened or made.")
                   .arg(size.width())
                   .arg(size.height())
                   .arg((bytes + (1 << 20) - 1) >> 20)
                   .arg(budget.maxBytes() >> 20));
        return false;
    }
    return true;
}
