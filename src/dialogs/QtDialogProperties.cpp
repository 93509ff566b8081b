/*
 * Builds a fixed list of facts about one image file, all of it in the constructor. The size on
 * disk comes first; a file that has any bytes is then decoded, and the rows below the separator
 * are read from the resulting image and its metadata. Each row is a label with the object name
 * "row", and rowTexts() later finds the labels by that name, so no list of them is kept.
 */
#include "QtDialogProperties.h"

#include "ByteSize.h"
#include "ColorProfile.h"
#include "DialogFrame.h"
#include "ImageDecoder.h"
#include "QtImage.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>

QtDialogProperties::QtDialogProperties(const QString &fileName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogProperties"));
    setWindowTitle(tr("Properties"));
    QGridLayout *grid = DialogFrame::begin(this);
    int row = 0;
    // Captures the row counter by reference, so the order of the calls is the order on screen; the
    // separator takes its number from the same counter.
    auto add = [&](const QString &text, const QString &whatsThis) {
        QLabel *label = DialogFrame::addRow(grid, row++, text, nullptr, whatsThis);
        // rowTexts() searches for exactly this name; a label without it is shown but not reported.
        label->setObjectName(QStringLiteral("row"));
    };
    // Captures nothing, so it names the class to reach the right tr() and its translation context.
    auto yesNo = [](bool value) { return value ? QtDialogProperties::tr("Yes") : QtDialogProperties::tr("No"); };

    const QFileInfo info(fileName);
    // An empty name, a missing file and a directory all count as 0 bytes, which also skips the
    // decode below.
    const qint64 fileBytes = (!fileName.isEmpty() && info.isFile()) ? info.size() : 0;
    add(tr("Filename: %1").arg(fileName), tr("Name of the file"));
    add(tr("File size: %1 (%2 b)").arg(ByteSize::format(fileBytes)).arg(fileBytes), tr("Size of the file"));
    auto *line = new QFrame(grid->parentWidget());
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, row++, 0, 1, 2);

    // A fresh decode, released when the dialog is built, within the same budget as opening: a file claiming
    // more than memory allows, an undecodable or an unsaved file reads as a null image.
    const DecodeResult decoded
        = fileBytes > 0 ? ImageDecoder::decodeFile(fileName, DecodeBudget::defaults()) : DecodeResult();
    // The rows that follow are added for a null image too; the Null row tells the two cases apart.
    const QtImage image(decoded.image);
    add(tr("Format: %1").arg(image.formatName()), tr("Image format"));
    add(tr("Depth: %1 bits").arg(image.depth()), tr("Image depth (Bits per pixel)"));
    add(tr("Memory size: %1 (%2 b)").arg(ByteSize::format(image.sizeInBytes())).arg(image.sizeInBytes()),
        tr("Image size in memory"));
    add(tr("Size: %1, %2 [px]").arg(image.width()).arg(image.height()),
        tr("Image dimensions (width, height in pixels)"));
    // Pixels divided by dots per metre give metres, and the factor 1000 makes them millimetres:
    // 800 pixels at 4000 dots per metre are 200.0 mm. Without a positive density the result is 0.0
    // instead of a division by zero.
    const double widthMm = image.dotsPerMeterX() > 0 ? image.width() * 1000.0 / image.dotsPerMeterX() : 0.0;
    const double heightMm = image.dotsPerMeterY() > 0 ? image.height() * 1000.0 / image.dotsPerMeterY() : 0.0;
    add(tr("Screen size: %1, %2 [mm]").arg(widthMm, 0, 'f', 1).arg(heightMm, 0, 'f', 1),
        tr("Image dimensions (width, height in millimetres) on the screen"));
    add(tr("Alpha channel: %1").arg(yesNo(image.hasAlphaChannel())), tr("Image has alpha channel (Yes / No)"));
    add(tr("Grey scale: %1").arg(yesNo(image.isGrayscale())), tr("Image is grey scale (Yes / No)"));
    // Files without a profile show the rows they always did.
    if (image.colorSpace().isValid())
        add(tr("Colour profile: %1").arg(ColorProfile::name(image.colorSpace())),
            tr("The colour space the file's pixels are in, from its embedded profile"));
    add(tr("Null: %1").arg(yesNo(image.isNull())), tr("Image is null (Yes / No)"));
    // Photos also show what their metadata says; other files show the rows above only.
    if (!decoded.metadata.isEmpty()) {
        const PhotoMetadata::Summary photo = decoded.metadata.summary();
        add(tr("Camera: %1").arg(photo.camera), tr("The camera that took the photo"));
        add(tr("Date taken: %1").arg(photo.taken), tr("When the photo was taken"));
        add(tr("Exposure: %1").arg(photo.exposure), tr("Exposure time, aperture and sensitivity"));
        add(tr("GPS position: %1").arg(yesNo(photo.hasGps)), tr("The photo records where it was taken (Yes / No)"));
    }
    DialogFrame::end(this, false);
}

QStringList QtDialogProperties::rowTexts() const
{
    QStringList texts;
    // Searches the whole tree below the dialog, so it does not matter which inner widget holds the
    // labels.
    for (const QLabel *label : findChildren<QLabel *>(QStringLiteral("row")))
        texts.append(label->text());
    return texts;
}
