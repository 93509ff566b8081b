/*
 * Runs transforms by looking up their rows in TransformTable. run() gives the work to the row's
 * own run() if it has one, otherwise to runRow(), which builds the transform directly or by way of
 * runDialog(). There the accept check prepares a candidate while the dialog is still open, and an
 * accepted candidate goes to applyTransform(), which keeps it as the current transform and deletes
 * the one before. combine() asks for a file and waits in a local event loop for its decoding, then
 * takes the same dialog path.
 */
#include "QtTransformMediator.h"

#include "DialogFolders.h"
#include "ImageDecoder.h"
#include "QtDialogTransformBlur.h"
#include "QtDialogTransformColorReduction.h"
#include "QtDialogTransformCombine.h"
#include "QtDialogTransformControl.h"
#include "QtDialogTransformFormat.h"
#include "QtDialogTransformNoise.h"
#include "QtDialogTransformResize.h"
#include "QtDialogTransformRotate.h"
#include "QtDialogTransformTrim.h"
#include "QtImageList.h"
#include "QtTransformCombine.h"
#include "QtWidgetImage.h"
#include "QtWorkProgress.h"
#include "TransformTable.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <memory>

namespace {

// The wait cursor for as long as a transform computes.
class WaitCursor {
public:
    // Override cursors form a stack, so this push needs exactly one pop; the destructor gives it
    // on every way out of the scope.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

}

QtTransformMediator::QtTransformMediator(QtWidgetImage *widgetImage)
    : QObject(widgetImage)
    , m_widgetImage(widgetImage)
    , m_dialogParent(QApplication::activeWindow())
    , m_budget(DecodeBudget::defaults())
{
    setObjectName(QStringLiteral("QtTransformMediator"));
}

QtTransformMediator::~QtTransformMediator()
{
    delete m_currentTransform;
    // A dialog that was destroyed with its parent window has left a null pointer here, and
    // deleting null does nothing. One deleted here first leaves its parent's list of children, so
    // the parent does not delete it again.
    for (auto &entry : m_dialogs)
        delete entry.second;
}

bool QtTransformMediator::hasImage() const { return m_widgetImage && m_widgetImage->imageList()->current(); }

QtDialogTransform *QtTransformMediator::dialogOf(TransformId id) const
{
    const TransformRow *row = TransformTable::row(id);
    if (!row || !row->dialog)
        return nullptr;
    // For a new id this adds a null entry. The reference lets the dialog made below land in the
    // map, both the first time and after the old one went with its window.
    QPointer<QtDialogTransform> &dialog = m_dialogs[id];
    if (!dialog)
        dialog = row->dialog(m_dialogParent);
    return dialog;
}

bool QtTransformMediator::run(TransformId id)
{
    const TransformRow *row = TransformTable::row(id);
    if (!row || !hasImage())
        return false;
    return row->run ? row->run(this) : runRow(*row);
}

bool QtTransformMediator::changesFormat(TransformId id)
{
    const TransformRow *row = TransformTable::row(id);
    // An id without a row counts as changing the format, so the caller refreshes once too often
    // rather than too seldom.
    return !row || row->changesFormat;
}

bool QtTransformMediator::resize() { return run(Resize); }

bool QtTransformMediator::trim() { return run(Trim); }

bool QtTransformMediator::format() { return run(Format); }

bool QtTransformMediator::rotate() { return run(Rotate); }

bool QtTransformMediator::noise() { return run(Noise); }

bool QtTransformMediator::blur() { return run(Blur); }

bool QtTransformMediator::control() { return run(Control); }

bool QtTransformMediator::colorReduction() { return run(ColorReduction); }

bool QtTransformMediator::transform(TransformId id)
{
    const TransformRow *row = TransformTable::row(id);
    // Only rows that need neither a dialog nor an operation of their own pass; the others have to
    // be started through run().
    if (!row || row->dialog || row->run)
        return false;
    return run(id);
}

bool QtTransformMediator::runRow(const TransformRow &row)
{
    if (row.dialog) {
        QtDialogTransform *dialog = dialogOf(row.id);
        if (!dialog)
            return false;
        // Given the current image before the dialog is shown, since the dialog runs modally inside
        // runDialog().
        if (row.prepare)
            row.prepare(dialog, m_widgetImage->imageList()->current());
        const bool recorded = runDialog(dialog, [this, &row, dialog] { return row.build(m_widgetImage, dialog); });
        // Called whatever the answer was, after a cancel as well, so that what prepare() set up
        // for this run can be undone.
        if (row.release)
            row.release(dialog);
        return recorded;
    }
    QtTransform *transform = row.build(m_widgetImage, nullptr);
    if (applyTransform(transform))
        return true;
    // The pointer is still valid after a failure, because applyTransform() keeps the transform as
    // the current one. A cancelled transform gets no message.
    if (transform->status() == QtTransform::Refused) {
        const QString reason = transform->reason();
        emit transformFailed(reason);
        auto *box = new QMessageBox(
            QMessageBox::Warning, transform->title(), reason, QMessageBox::Ok, m_widgetImage->window());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("transformFailure"));
        // open() returns at once, so the box must live on the heap and delete itself when it is
        // closed.
        box->open();
    }
    return false;
}

bool QtTransformMediator::combine()
{
    if (!hasImage())
        return false;
    QString fileName;
    {
        // The block destroys the file dialog before the image is read; only the file name outlives
        // it.
        QFileDialog files(QApplication::activeWindow());
        files.setObjectName(QStringLiteral("combineFileDialog"));
        files.setAcceptMode(QFileDialog::AcceptOpen);
        files.setFileMode(QFileDialog::ExistingFile);
        files.setNameFilter(tr("Image files (*.bmp *.png *.jpg *.jpeg)"));
        DialogFolders::instance().startIn(files, DialogFolders::combine);
        if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
            return false;
        fileName = files.selectedFiles().constFirst();
        DialogFolders::instance().remember(DialogFolders::combine, fileName);
    }
    // Read for this run only.
    QString why;
    const QImage second = readSecondImage(fileName, &why);
    if (second.isNull()) {
        emit transformFailed(why);
        return false;
    }
    // Asked for only now: its parent window may have gone while the file was read.
    const TransformRow *row = TransformTable::row(Combine);
    // The local variable hides the member template of the same name, hence this->.
    auto *dialog = this->dialog<QtDialogTransformCombine>(Combine);
    if (!row || !dialog)
        return false;
    dialog->setImage(m_widgetImage->imageList()->current());
    // The dialog gets the address of a local image, which is valid only until this method returns.
    // From here on, each way out has to pass the clearing below.
    dialog->setSecondImage(&second);
    const bool recorded = runDialog(dialog, [this, row, dialog] { return row->build(m_widgetImage, dialog); });
    // The second image is gone after this run; nothing may keep pointing at it.
    dialog->setImage(nullptr);
    dialog->setSecondImage(nullptr);
    // The current transform outlives this call and may hold the same address. After a cancelled
    // dialog it is still the one of an earlier run, of whatever class, or null; the cast gives
    // null for both a different class and a null pointer.
    if (auto *transform = qobject_cast<QtTransformCombine *>(m_currentTransform))
        transform->setSecondImage(nullptr);
    return recorded;
}

QImage QtTransformMediator::readSecondImage(const QString &fileName, QString *why)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    // As opening has it: a folder, pipe or device is no image file, and a pipe may never end.
    if (!info.isFile()) {
        *why = info.exists()
            ? tr("\"%1\" cannot be combined: it is a folder, pipe or device, not an image file.").arg(name)
            : tr("\"%1\" cannot be combined: it is not there.").arg(name);
        return QImage();
    }
    QtWorkProgress progress(tr("Combine"), tr("Opening \"%1\"…").arg(name), m_widgetImage->window());
    ImageDecoder decoder(m_budget);
    DecodeResult result;
    bool done = false;
    QEventLoop loop;
    // With the loop as context the lambda runs in the loop's thread, even if the signal is emitted
    // in another, so the locals it writes need no lock. The connection ends with the loop.
    connect(&decoder, &ImageDecoder::finished, &loop, [&](const DecodeResult &decoded) {
        result = decoded;
        done = true;
        loop.quit();
    });
    connect(&decoder, &ImageDecoder::progressChanged, &progress,
        [&progress](int percent) { progress.setFraction(percent / 100.0); });
    // Hands back the cancelled result at once, which ends the wait.
    connect(&progress, &QtWorkProgress::cancelled, &decoder, &ImageDecoder::cancel);
    progress.begin();
    decoder.start(fileName);
    // finished() may already have come during start(). quit() then had no running loop to end, and
    // exec() would wait for a signal that is past; done tells the two cases apart.
    if (!done)
        loop.exec();
    progress.end();
    switch (result.status) {
    case DecodeResult::Decoded:
        return result.image;
    case DecodeResult::Cancelled:
        *why = tr("Combine cancelled: \"%1\" was not read.").arg(name);
        break;
    case DecodeResult::Refused:
    case DecodeResult::Failed:
        *why = tr("\"%1\" cannot be combined. %2").arg(name, result.reason);
        break;
    }
    return QImage();
}

bool QtTransformMediator::runDialog(QtDialogTransform *dialog, const std::function<QtTransform *()> &build)
{
    std::unique_ptr<QtTransform> candidate;
    // The check runs at each OK. An empty string lets the dialog close with acceptance; a reason
    // keeps it open, so the user can change the values and try again.
    dialog->setAcceptCheck([&]() -> QString {
        // Built afresh from the dialog's present values; the candidate of an earlier, refused OK
        // is deleted here.
        candidate.reset(build());
        const WaitCursor wait;
        if (candidate->prepare())
            return QString();
        // A cancelled computation keeps the dialog open too, but it is no failure, so
        // transformFailed() is not emitted.
        if (candidate->status() == QtTransform::Cancelled)
            return tr("Cancelled: the image was not changed.");
        emit transformFailed(candidate->reason());
        return candidate->reason();
    });
    const int answer = dialog->exec();
    // The check refers to locals of this call, while the dialog is kept for later runs, so it must
    // not stay set.
    dialog->setAcceptCheck(nullptr);
    // After a refused OK followed by Cancel there is still a candidate; the unique_ptr deletes it
    // on this return, and the current transform stays as it was.
    if (answer != QDialog::Accepted || !candidate)
        return false;
    return applyTransform(candidate.release());
}

bool QtTransformMediator::applyTransform(QtTransform *transform)
{
    // Ownership passes before apply(), so a transform that fails is kept as well and its status
    // and reason can still be read.
    setCurrentTransform(transform);
    const WaitCursor wait;
    transform->apply();
    return transform->status() == QtTransform::Applied;
}

void QtTransformMediator::setCurrentTransform(QtTransform *transform)
{
    // The transform given must not be the current one, which is deleted before the member is set.
    delete m_currentTransform;
    m_currentTransform = transform;
}

void QtTransformMediator::setBudget(const DecodeBudget &budget) { m_budget = budget; }

DecodeBudget QtTransformMediator::budget() const { return m_budget; }

QtTransform *QtTransformMediator::currentTransform() const { return m_currentTransform; }
QtDialogTransformBlur *QtTransformMediator::dialogBlur() const { return dialog<QtDialogTransformBlur>(Blur); }
QtDialogTransformColorReduction *QtTransformMediator::dialogColorReduction() const
{
    return dialog<QtDialogTransformColorReduction>(ColorReduction);
}
QtDialogTransformCombine *QtTransformMediator::dialogCombine() const
{
    return dialog<QtDialogTransformCombine>(Combine);
}
QtDialogTransformControl *QtTransformMediator::dialogControl() const
{
    return dialog<QtDialogTransformControl>(Control);
}
QtDialogTransformFormat *QtTransformMediator::dialogFormat() const { return dialog<QtDialogTransformFormat>(Format); }
QtDialogTransformNoise *QtTransformMediator::dialogNoise() const { return dialog<QtDialogTransformNoise>(Noise); }
QtDialogTransformResize *QtTransformMediator::dialogResize() const { return dialog<QtDialogTransformResize>(Resize); }
QtDialogTransformRotate *QtTransformMediator::dialogRotate() const { return dialog<QtDialogTransformRotate>(Rotate); }
QtDialogTransformTrim *QtTransformMediator::dialogTrim() const { return dialog<QtDialogTransformTrim>(Trim); }
