#pragma once

#include "DecodeBudget.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

class QtDialogTransform;
class QtDialogTransformBlur;
class QtDialogTransformColorReduction;
class QtDialogTransformCombine;
class QtDialogTransformControl;
class QtDialogTransformFormat;
class QtDialogTransformNoise;
class QtDialogTransformResize;
class QtDialogTransformRotate;
class QtDialogTransformTrim;
class QtTransform;
class QtWidgetImage;

/// The transform dispatcher of one canvas (created by it, with it as parent): asks for parameters in its
/// own dialogs, built once per canvas so that each document remembers its values, builds the transform
/// and applies it under the wait cursor. Every run that is not cancelled or refused records exactly one
/// history state; cancelling a dialog records nothing.
///
/// Values a transform cannot work with (a size without pixels, a result beyond the budget that opening
/// images keeps to, more memory than there is) are refused in the dialog, which says why and stays open.
/// Transforms without a dialog report such a refusal in one message. Either way transformFailed() tells why
/// (the main window shows it in the status bar); nothing is recorded and the document stays as it was.
class QtTransformMediator : public QObject {
    Q_OBJECT
public:
    /// The numbering of the fifteen transforms.
    enum TransformId {
        AlphaChannel = 0,
        Blur = 1,
        ColorReduction = 2,
        Combine = 3,
        Control = 4,
        Format = 5,
        FlipHorizontal = 6,
        FlipVertical = 7,
        InvertRGB = 8,
        InvertRGBA = 9,
        Noise = 10,
        Resize = 11,
        RGB2BGR = 12,
        Rotate = 13,
        Trim = 14,
    };

    explicit QtTransformMediator(QtWidgetImage *widgetImage);
    ~QtTransformMediator() override;

    /// The one entry point for the Transform actions: runs the operation of `id`. True when a state was
    /// recorded. Does nothing while the canvas has no image.
    bool run(TransformId id);
    /// Whether `id` can change the pixel format, after which the main window refreshes its actions.
    static bool changesFormat(TransformId id);

    bool resize();
    bool trim();
    bool format();
    bool rotate();
    /// The six transforms without a dialog: AlphaChannel, InvertRGB, InvertRGBA, RGB2BGR, FlipHorizontal,
    /// FlipVertical. Other ids do nothing.
    bool transform(TransformId id);
    bool noise();
    bool blur();
    bool control();
    bool colorReduction();
    /// Asks for the second image in a file dialog first and reads it as opening does: off the GUI thread, within
    /// the decode budget, with a progress window and Cancel when it takes long. A file that is not there, is no
    /// regular file, does not decode or is beyond the budget, or a read the user cancels, records nothing and
    /// says why (transformFailed()).
    bool combine();

    /// The budget that opening keeps to, DecodeBudget::defaults() until set: how large a result may be, and
    /// within which Combine reads its second image.
    void setBudget(const DecodeBudget &budget);
    DecodeBudget budget() const;

    /// The transform of the last run (owned), or null before the first.
    QtTransform *currentTransform() const;
    QtDialogTransformBlur *dialogBlur() const;
    QtDialogTransformColorReduction *dialogColorReduction() const;
    QtDialogTransformCombine *dialogCombine() const;
    QtDialogTransformControl *dialogControl() const;
    QtDialogTransformFormat *dialogFormat() const;
    QtDialogTransformNoise *dialogNoise() const;
    QtDialogTransformResize *dialogResize() const;
    QtDialogTransformRotate *dialogRotate() const;
    QtDialogTransformTrim *dialogTrim() const;

signals:
    /// A transform refused to make its result, or Combine could not read its second image; the message says
    /// why.
    void transformFailed(const QString &_sReason);

private:
    /// Runs `dialog` modally; its OK builds the transform with `build` and computes the result, refusing in
    /// the dialog what cannot be made. On acceptance the result is recorded.
    bool runDialog(QtDialogTransform *dialog, const std::function<QtTransform *()> &build);
    /// Applies `transform` (taking it over as the current transform) under the wait cursor.
    bool applyTransform(QtTransform *transform);
    void setCurrentTransform(QtTransform *transform);
    /// The decoded second image of Combine, or a null image and why not.
    QImage readSecondImage(const QString &fileName, QString *why);
    bool hasImage() const;

    QtWidgetImage *m_widgetImage;
    // Dialogs are parented to the window that was active when the canvas was made, which may go first.
    QPointer<QtDialogTransformBlur> m_dialogBlur;
    QPointer<QtDialogTransformColorReduction> m_dialogColorReduction;
    QPointer<QtDialogTransformCombine> m_dialogCombine;
    QPointer<QtDialogTransformControl> m_dialogControl;
    QPointer<QtDialogTransformFormat> m_dialogFormat;
    QPointer<QtDialogTransformNoise> m_dialogNoise;
    QPointer<QtDialogTransformResize> m_dialogResize;
    QPointer<QtDialogTransformRotate> m_dialogRotate;
    QPointer<QtDialogTransformTrim> m_dialogTrim;
    QtTransform *m_currentTransform = nullptr;
    DecodeBudget m_budget;
};
