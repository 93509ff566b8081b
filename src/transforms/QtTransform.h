#pragma once

#include <QImage>
#include <QObject>

class QtWidgetImage;
class RowBandRunner;

/// A whole-image operation of the Transform menu, working on one canvas (its QObject parent, not owned).
///
/// Contract of apply(), the same for every transform:
/// 1. Take the canvas's current image, widgetImage()->imageList()->current(); without one nothing happens.
/// 2. Build the result as a new image; the current state is never modified in place.
/// 3. Record it with widgetImage()->pushImage(): exactly one new history state per run, also when the
///    pixels do not change.
/// 4. Transforms that change the image size then reset the canvas zoom (zoomReset()) and repaint.
/// A result that cannot be made (a size with no pixel, more memory than there is) or a run the user
/// cancels records nothing: status() and reason() then tell what happened. Long runs keep the windows
/// painted and offer to cancel (QtTransformProgress).
///
/// Subclasses compute the result in compute(), a thin call of a pixel function on QImage that the tests and
/// benchmarks call too. Mono and indexed images: operations that only move pixels or change colours
/// through the colour table keep the format; those that must write new colours work on the 32-bit copy
/// ImageChannels::trueColor() gives, and the result keeps that format.
/// Transforms built without a canvas (for previews) are never applied.
class QtTransform : public QObject {
    Q_OBJECT
public:
    enum Status {
        NotRun,
        Applied,
        /// The result cannot be made; reason() says why.
        Refused,
        Cancelled,
    };

    explicit QtTransform(QtWidgetImage *widgetImage);
    ~QtTransform() override;

    /// Runs the contract above; uses the result of a prepare() on the same current image.
    virtual void apply();
    /// Computes the result of the current image without recording it, so that a dialog can refuse values
    /// before it closes. False when refused or cancelled.
    bool prepare();

    Status status() const;
    QString reason() const;
    QtWidgetImage *widgetImage() const;
    /// The name of the transform as the Transform menu shows it.
    virtual QString title() const = 0;
    /// What the history calls the state a run on `source` records: the title, with the values that tell one run
    /// from another where they are short.
    virtual QString historyLabel(const QImage &source) const;

protected:
    /// Builds the result from `source`, running its bands through `runner`. Returns a null image when the
    /// result cannot be made (after refuse(), or when the memory could not be had) or the run was cancelled.
    virtual QImage compute(const QImage &source, RowBandRunner *runner) = 0;
    /// Whether the result can have another size than the source (the zoom is then reset).
    virtual bool changesSize() const;
    /// Records why the result cannot be made; returns a null image for compute() to return.
    QImage refuse(const QString &reason);
    /// Refuses when `count` images of `size` and `format` do not fit into memory; true when they do.
    bool fits(const QSize &size, QImage::Format format, int count = 1);
    /// Refuses a result of `size` and `format` that cannot be made at all or that is beyond the budget that
    /// opening images keeps to (QtTransformMediator::budget() of the canvas): the editor makes no image it
    /// would not open. True when the result is within it.
    bool withinBudget(const QSize &size, QImage::Format format);

private:
    bool computeCurrent();

    QtWidgetImage *m_widgetImage;
    Status m_status = NotRun;
    QString m_reason;
    QImage m_result;
    qint64 m_resultSource = 0;
};
