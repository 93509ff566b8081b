#include "QtTransformMediator.h"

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
#include "QtTransformAlphaChannel.h"
#include "QtTransformBlur.h"
#include "QtTransformColorReduction.h"
#include "QtTransformCombine.h"
#include "QtTransformControl.h"
#include "QtTransformFlipHorizontal.h"
#include "QtTransformFlipVertical.h"
#include "QtTransformFormat.h"
#include "QtTransformInvertRGB.h"
#include "QtTransformInvertRGBA.h"
#include "QtTransformNoise.h"
#include "QtTransformRGB2BGR.h"
#include "QtTransformResize.h"
#include "QtTransformRotate.h"
#include "QtTransformTrim.h"
#include "QtWidgetImage.h"
#include "QtWorkProgress.h"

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
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

}

QtTransformMediator::QtTransformMediator(QtWidgetImage *widgetImage)
    : QObject(widgetImage)
    , m_widgetImage(widgetImage)
    , m_budget(DecodeBudget::defaults())
{
    setObjectName(QStringLiteral("QtTransformMediator"));
    QWidget *parent = QApplication::activeWindow();
    m_dialogBlur = new QtDialogTransformBlur(parent);
    m_dialogColorReduction = new QtDialogTransformColorReduction(parent);
    m_dialogCombine = new QtDialogTransformCombine(parent);
    m_dialogControl = new QtDialogTransformControl(parent);
    m_dialogFormat = new QtDialogTransformFormat(parent);
    m_dialogNoise = new QtDialogTransformNoise(parent);
    m_dialogResize = new QtDialogTransformResize(parent);
    m_dialogRotate = new QtDialogTransformRotate(parent);
    m_dialogTrim = new QtDialogTransformTrim(parent);
}

QtTransformMediator::~QtTransformMediator()
{
    delete m_currentTransform;
    delete m_dialogTrim;
    delete m_dialogRotate;
    delete m_dialogResize;
    delete m_dialogNoise;
    delete m_dialogFormat;
    delete m_dialogControl;
    delete m_dialogCombine;
    delete m_dialogColorReduction;
    delete m_dialogBlur;
}

bool QtTransformMediator::hasImage() const { return m_widgetImage && m_widgetImage->imageList()->current(); }

bool QtTransformMediator::run(TransformId id)
{
    switch (id) {
    case Resize:
        return resize();
    case Trim:
        return trim();
    case Format:
        return format();
    case Rotate:
        return rotate();
    case Noise:
        return noise();
    case Blur:
        return blur();
    case Control:
        return control();
    case ColorReduction:
        return colorReduction();
    case Combine:
        return combine();
    case AlphaChannel:
    case FlipHorizontal:
    case FlipVertical:
    case InvertRGB:
    case InvertRGBA:
    case RGB2BGR:
        return transform(id);
    }
    return false;
}

bool QtTransformMediator::changesFormat(TransformId id)
{
    // Rotate, the inversions and the per-pixel transforms change mono and indexed images to 32 bits; combine
    // always records 32-bit ARGB.
    switch (id) {
    case Resize:
    case Trim:
    case RGB2BGR:
    case FlipHorizontal:
    case FlipVertical:
        return false;
    default:
        return true;
    }
}

bool QtTransformMediator::resize()
{
    if (!hasImage() || !m_dialogResize)
        return false;
    m_dialogResize->setImageSize(m_widgetImage->imageList()->current()->size());
    return runDialog(m_dialogResize, [this] {
        auto *transform = new QtTransformResize(m_widgetImage);
        transform->setSize(m_dialogResize->newSize());
        return transform;
    });
}

bool QtTransformMediator::trim()
{
    if (!hasImage() || !m_dialogTrim)
        return false;
    return runDialog(m_dialogTrim, [this] {
        auto *transform = new QtTransformTrim(m_widgetImage);
        transform->setMargins(m_dialogTrim->left(), m_dialogTrim->right(), m_dialogTrim->top(), m_dialogTrim->bottom());
        return transform;
    });
}

bool QtTransformMediator::format()
{
    if (!hasImage() || !m_dialogFormat)
        return false;
    m_dialogFormat->setImage(m_widgetImage->imageList()->current());
    return runDialog(m_dialogFormat, [this] {
        auto *transform = new QtTransformFormat(m_widgetImage);
        transform->setFormat(m_dialogFormat->desiredFormat());
        return transform;
    });
}

bool QtTransformMediator::rotate()
{
    if (!hasImage() || !m_dialogRotate)
        return false;
    return runDialog(m_dialogRotate, [this] {
        auto *transform = new QtTransformRotate(m_widgetImage);
        transform->setAngle(m_dialogRotate->angle());
        return transform;
    });
}

bool QtTransformMediator::transform(TransformId id)
{
    if (!hasImage())
        return false;
    QtTransform *transform = nullptr;
    switch (id) {
    case AlphaChannel:
        transform = new QtTransformAlphaChannel(m_widgetImage);
        break;
    case InvertRGB:
        transform = new QtTransformInvertRGB(m_widgetImage);
        break;
    case InvertRGBA:
        transform = new QtTransformInvertRGBA(m_widgetImage);
        break;
    case RGB2BGR:
        transform = new QtTransformRGB2BGR(m_widgetImage);
        break;
    case FlipHorizontal:
        transform = new QtTransformFlipHorizontal(m_widgetImage);
        break;
    case FlipVertical:
        transform = new QtTransformFlipVertical(m_widgetImage);
        break;
    default:
        return false;
    }
    if (applyTransform(transform))
        return true;
    if (transform->status() == QtTransform::Refused) {
        const QString reason = transform->reason();
        emit transformFailed(reason);
        auto *box = new QMessageBox(
            QMessageBox::Warning, transform->title(), reason, QMessageBox::Ok, m_widgetImage->window());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("transformFailure"));
        box->open();
    }
    return false;
}

bool QtTransformMediator::noise()
{
    if (!hasImage() || !m_dialogNoise)
        return false;
    return runDialog(m_dialogNoise, [this] {
        auto *transform = new QtTransformNoise(m_widgetImage);
        transform->setRadius(m_dialogNoise->radius());
        return transform;
    });
}

bool QtTransformMediator::blur()
{
    if (!hasImage() || !m_dialogBlur)
        return false;
    return runDialog(m_dialogBlur, [this] {
        auto *transform = new QtTransformBlur(m_widgetImage);
        transform->setRadius(m_dialogBlur->radius());
        return transform;
    });
}

bool QtTransformMediator::control()
{
    if (!hasImage() || !m_dialogControl)
        return false;
    m_dialogControl->setImage(m_widgetImage->imageList()->current());
    const bool recorded = runDialog(m_dialogControl, [this] {
        auto *transform = new QtTransformControl(m_widgetImage);
        transform->setOffsets(m_dialogControl->offsets());
        transform->setModel(m_dialogControl->model());
        return transform;
    });
    // The state it showed may leave the history; the dialog keeps no pointer to it.
    m_dialogControl->setImage(nullptr);
    return recorded;
}

bool QtTransformMediator::colorReduction()
{
    if (!hasImage() || !m_dialogColorReduction)
        return false;
    m_dialogColorReduction->setImage(m_widgetImage->imageList()->current());
    const bool recorded = runDialog(m_dialogColorReduction, [this] {
        auto *transform = new QtTransformColorReduction(m_widgetImage);
        transform->setFactor(m_dialogColorReduction->factor());
        return transform;
    });
    m_dialogColorReduction->setImage(nullptr);
    return recorded;
}

bool QtTransformMediator::combine()
{
    if (!hasImage() || !m_dialogCombine)
        return false;
    QString fileName;
    {
        QFileDialog files(QApplication::activeWindow());
        files.setObjectName(QStringLiteral("combineFileDialog"));
        files.setAcceptMode(QFileDialog::AcceptOpen);
        files.setFileMode(QFileDialog::ExistingFile);
        files.setNameFilter(tr("Image files (*.bmp *.png *.jpg *.jpeg)"));
        if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
            return false;
        fileName = files.selectedFiles().constFirst();
    }
    // Read for this run only.
    QString why;
    const QImage second = readSecondImage(fileName, &why);
    if (second.isNull()) {
        emit transformFailed(why);
        return false;
    }
    m_dialogCombine->setImage(m_widgetImage->imageList()->current());
    m_dialogCombine->setSecondImage(&second);
    const bool recorded = runDialog(m_dialogCombine, [this] {
        auto *transform = new QtTransformCombine(m_widgetImage);
        transform->setSecondImage(m_dialogCombine->secondImage());
        transform->setOpacity(m_dialogCombine->opacity());
        return transform;
    });
    m_dialogCombine->setImage(nullptr);
    m_dialogCombine->setSecondImage(nullptr);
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
    dialog->setAcceptCheck([&]() -> QString {
        candidate.reset(build());
        const WaitCursor wait;
        if (candidate->prepare())
            return QString();
        if (candidate->status() == QtTransform::Cancelled)
            return tr("Cancelled: the image was not changed.");
        emit transformFailed(candidate->reason());
        return candidate->reason();
    });
    const int answer = dialog->exec();
    dialog->setAcceptCheck(nullptr);
    if (answer != QDialog::Accepted || !candidate)
        return false;
    return applyTransform(candidate.release());
}

bool QtTransformMediator::applyTransform(QtTransform *transform)
{
    setCurrentTransform(transform);
    const WaitCursor wait;
    transform->apply();
    return transform->status() == QtTransform::Applied;
}

void QtTransformMediator::setCurrentTransform(QtTransform *transform)
{
    delete m_currentTransform;
    m_currentTransform = transform;
}

void QtTransformMediator::setBudget(const DecodeBudget &budget) { m_budget = budget; }

DecodeBudget QtTransformMediator::budget() const { return m_budget; }

QtTransform *QtTransformMediator::currentTransform() const { return m_currentTransform; }
QtDialogTransformBlur *QtTransformMediator::dialogBlur() const { return m_dialogBlur; }
QtDialogTransformColorReduction *QtTransformMediator::dialogColorReduction() const { return m_dialogColorReduction; }
QtDialogTransformCombine *QtTransformMediator::dialogCombine() const { return m_dialogCombine; }
QtDialogTransformControl *QtTransformMediator::dialogControl() const { return m_dialogControl; }
QtDialogTransformFormat *QtTransformMediator::dialogFormat() const { return m_dialogFormat; }
QtDialogTransformNoise *QtTransformMediator::dialogNoise() const { return m_dialogNoise; }
QtDialogTransformResize *QtTransformMediator::dialogResize() const { return m_dialogResize; }
QtDialogTransformRotate *QtTransformMediator::dialogRotate() const { return m_dialogRotate; }
QtDialogTransformTrim *QtTransformMediator::dialogTrim() const { return m_dialogTrim; }
