#pragma once

#include "DecodeBudget.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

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
struct TransformRow;

/// The transform dispatcher of one canvas (created by it, with it as parent): asks for parameters in its
/// own dialogs, each made when it is first needed and kept, so that each document remembers its values,
/// builds the transform and applies it under the wait cursor. What differs between transforms is read from
/// their rows in TransformTable. Every run that is not cancelled or refused records exactly one
/// history state; cancelling a dialog records nothing.
///
/// Values a transform cannot work with (a size without pixels, a result beyond the budget that opening
/// images keeps to, more memory than there is) are refused in the dialog, which says why and stays open.
/// Transforms without a dialog report such a refusal in one message. Either way transformFailed() tells why
/// (the main window shows it in the status bar); nothing is recorded and the document stays as it was.
class QtTransformMediator : public QObject {
    Q_OBJECT
public:
    /// The numbering of the fifteen transforms. Any int is an id: a row added to TransformTable brings its own.
    enum TransformId : int {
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

    /// The one entry point for the Transform actions: runs the operation of the row of `id`. True when a state
    /// was recorded. Does nothing while the canvas has no image, or for an id without a row.
    bool run(TransformId id);
    /// Whether `id` can change the pixel format, after which the main window refreshes its actions.
    static bool changesFormat(TransformId id);

    /// The operations of the built-in rows, each the same as run() with its id.
    bool resize();
    bool trim();
    bool format();
    bool rotate();
    /// The transforms without a dialog (AlphaChannel, InvertRGB, InvertRGBA, RGB2BGR, FlipHorizontal,
    /// FlipVertical and any added row without one). Other ids do nothing.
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
    /// The dialog of `id` (owned), made on the first call; null for a transform without one. Dialogs are
    /// parented to the window that was active when the canvas was made, which may go first: a dialog that
    /// went with it is made again, without a parent.
    QtDialogTransform *dialogOf(TransformId id) const;
    /// dialogOf(id) as its own class, or null when it is not a `Dialog`.
    template <class Dialog> Dialog *dialog(TransformId id) const { return qobject_cast<Dialog *>(dialogOf(id)); }
    /// The dialogs of the built-in rows: dialog() with their ids.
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
    /// The operation of a row that has no run() of its own: its dialog if it has one, then its transform.
    bool runRow(const TransformRow &row);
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
    QPointer<QWidget> m_dialogParent;
    mutable std::map<int, QPointer<QtDialogTransform>> m_dialogs;
    QtTransform *m_currentTransform = nullptr;
    DecodeBudget m_budget;
};
