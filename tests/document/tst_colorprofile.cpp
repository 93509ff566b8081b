#include "ColorProfile.h"
#include "ColorReference.h"
#include "ImageCompare.h"
#include "QtApplication.h"
#include "QtWidgetImage.h"
#include "TestImages.h"

#include <QClipboard>
#include <QColorSpace>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

Q_DECLARE_METATYPE(QColorSpace)

namespace {

// An ICC profile of the header, one tag entry for 'desc' and the tag's data.
QByteArray profileWithDescription(const QByteArray &tag)
{
    QByteArray icc(128, '\0');
    const auto put32 = [&icc](quint32 value) {
        char bytes[4];
        qToBigEndian(value, bytes);
        icc.append(bytes, 4);
    };
    put32(1);
    put32(0x64657363);
    put32(128 + 4 + 12);
    put32(quint32(tag.size()));
    icc += tag;
    return icc;
}

QByteArray be32(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray textDesc(const QByteArray &text)
{
    return QByteArray("desc") + be32(0) + be32(quint32(text.size() + 1)) + text + QByteArray(1, '\0');
}

QByteArray mlucDesc(const QString &text)
{
    QByteArray utf16;
    for (const QChar c : text)
        utf16 += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
    return QByteArray("mluc") + be32(0) + be32(1) + be32(12) + QByteArray("enUS") + be32(quint32(utf16.size()))
        + be32(28) + utf16;
}

}

class TestColorProfile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void names_data()
    {
        QTest::addColumn<QColorSpace>("space");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << QColorSpace() << "None";
        QTest::newRow("sRGB") << QColorSpace(QColorSpace::SRgb) << "sRGB";
        QTest::newRow("Display P3") << QColorSpace(QColorSpace::DisplayP3) << "Display P3";
        QTest::newRow("Adobe RGB") << QColorSpace(QColorSpace::AdobeRgb) << "Adobe RGB (1998)";
        QTest::newRow("ProPhoto") << QColorSpace(QColorSpace::ProPhotoRgb) << "ProPhoto RGB";
        QTest::newRow("Display P3 from its profile")
            << QColorSpace::fromIccProfile(QColorSpace(QColorSpace::DisplayP3).iccProfile()) << "Display P3";
    }
    void names()
    {
        QFETCH(QColorSpace, space);
        QFETCH(QString, name);
        QCOMPARE(ColorProfile::name(space), name);
    }

    // The description tag in both of its forms; damaged tags give nothing rather than reading past the profile.
    void descriptions_data()
    {
        QTest::addColumn<QByteArray>("icc");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << profileWithDescription(textDesc("Camera RGB")) << "Camera RGB";
        QTest::newRow("multi-localised") << profileWithDescription(mlucDesc(QStringLiteral("Écran large")))
                                         << QStringLiteral("Écran large");
        QByteArray longCount = profileWithDescription(textDesc("Camera RGB"));
        longCount.replace(128 + 16 + 8, 4, be32(0x7fffffff));
        QByteArray farText = profileWithDescription(mlucDesc(QStringLiteral("Far")));
        farText.replace(128 + 16 + 24, 4, be32(0x7ffffff0));
        QByteArray manyTags = profileWithDescription(textDesc("x"));
        manyTags.replace(128, 4, be32(0x10000000));
        QByteArray tagPastEnd = profileWithDescription(textDesc("x"));
        tagPastEnd.replace(128 + 8, 4, be32(0xfffffff0));
        QTest::newRow("count past the tag") << longCount << QString();
        QTest::newRow("text past the tag") << farText << QString();
        QTest::newRow("more tags than bytes") << manyTags << QString();
        QTest::newRow("tag past the end") << tagPastEnd << QString();
        QTest::newRow("header only") << QByteArray(128, '\0') << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void descriptions()
    {
        QFETCH(QByteArray, icc);
        QFETCH(QString, text);
        QCOMPARE(ColorProfile::description(icc), text);
    }

    // A Display P3 document keeps its own pixels; the canvas shows them as an sRGB screen must, at 100 % and
    // enlarged. An untagged or sRGB document is shown exactly as it is.
    void canvasShowsTheProfile_data()
    {
        QTest::addColumn<QColorSpace>("space");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("converted");
        QTest::newRow("P3 at 100 %") << QColorSpace(QColorSpace::DisplayP3) << 1.0 << true;
        QTest::newRow("P3 at 300 %") << QColorSpace(QColorSpace::DisplayP3) << 3.0 << true;
        QTest::newRow("sRGB") << QColorSpace(QColorSpace::SRgb) << 1.0 << false;
        QTest::newRow("none at 300 %") << QColorSpace() << 3.0 << false;
    }
    void canvasShowsTheProfile()
    {
        QFETCH(QColorSpace, space);
        QFETCH(double, zoom);
        QFETCH(bool, converted);
        // Larger than one tile of the screen conversion, so that parts of several meet.
        QImage image = TestImages::photo(QSize(300, 200), QImage::Format_RGB32);
        const QImage plain = image;
        image.setColorSpace(space);
        const QString fileName = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
        QVERIFY(image.save(fileName));

        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QVERIFY(canvas.loadFile(fileName));
        QCOMPARE(canvas.colorSpace(), space);
        QCOMPARE_IMAGES(QImage(*canvas.currentImage()).convertToFormat(QImage::Format_RGB32), plain);
        canvas.zoomBy(zoom);
        const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int worst = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const QRgb expected = converted ? ColorReference::p3ToSrgb(plain.pixel(x, y)) : plain.pixel(x, y);
                const QPoint at(int((x + 0.5) * zoom), int((y + 0.5) * zoom));
                const int off = ColorReference::farthest(shown.pixel(at), expected);
                if (!converted)
                    QVERIFY2(off == 0, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                worst = qMax(worst, off);
            }
        }
        // The toolkit converts through tables; the plain arithmetic differs by rounding only.
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        // A repaint of a part across tile edges gives the pixels of the whole one.
        const QRect partRect(int(120 * zoom) - 7, int(120 * zoom) - 5, 40, 30);
        // Rendered with the region's corner at the target's origin.
        QImage part(partRect.size(), QImage::Format_RGB32);
        part.fill(Qt::black);
        canvas.render(&part, QPoint(), QRegion(partRect));
        QCOMPARE_IMAGES(part, shown.copy(partRect));
    }

    // Reduced, the canvas keeps the converted tiles of its view: every repaint, whole or in parts and in any
    // order, gives exactly the sampled pixels converted as the screen conversion converts them, for an opaque
    // and a transparent photo, and an edit shows the new pixels.
    void reducedCanvasShowsTheProfile_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("RGB32") << QImage::Format_RGB32;
        QTest::newRow("ARGB32") << QImage::Format_ARGB32;
    }
    void reducedCanvasShowsTheProfile()
    {
        QFETCH(QImage::Format, format);
        QtApplication *app = QtApplication::instance();
        const QColor grid1 = app->transparentColor1, grid2 = app->transparentColor2;
        // One grid colour, so that transparent pixels are drawn over a known background.
        app->transparentColor1 = app->transparentColor2 = Qt::white;
        const QColorSpace p3(QColorSpace::DisplayP3);
        // Shown at 300 × 200: six tiles of the view.
        QImage image = TestImages::photo(QSize(1200, 800), format);
        image.setColorSpace(p3);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QVERIFY(canvas.setImage(image, m_dir.filePath(QStringLiteral("wide.png"))));
        canvas.zoomBy(0.25);
        QCOMPARE(canvas.size(), QSize(300, 200));
        // Each widget pixel shows the image pixel under its centre, 4 x + 2 at a quarter, over white.
        const auto expectedOf = [&](const QImage &pixels, const QRect &rect) {
            QImage picked(300, 200, format);
            for (int y = 0; y < picked.height(); ++y) {
                for (int x = 0; x < picked.width(); ++x)
                    picked.setPixel(x, y, pixels.pixel(4 * x + 2, 4 * y + 2));
            }
            QImage over(rect.size(), QImage::Format_RGB32);
            over.fill(Qt::white);
            QPainter painter(&over);
            painter.drawImage(QPoint(), ColorProfile::toScreen(picked, p3), rect);
            return over;
        };
        const auto shown = [&canvas](const QRect &rect) {
            QImage part(rect.size(), QImage::Format_RGB32);
            part.fill(Qt::black);
            canvas.render(&part, QPoint(), QRegion(rect));
            return part;
        };
        // Parts across tile edges first, then the whole from the tiles they left, then a part again.
        const QRect parts[] = { QRect(120, 100, 40, 30), QRect(0, 0, 300, 200), QRect(250, 190, 50, 10) };
        for (const QRect &rect : parts)
            QCOMPARE_IMAGES(shown(rect), expectedOf(image, rect));
        // An edit replaces the pixels: nothing converted before may show.
        QImage edited = image.mirrored(true, true);
        edited.setColorSpace(QColorSpace());
        QVERIFY(canvas.pushImage(edited));
        QCOMPARE(canvas.colorSpace(), p3);
        const QRect whole(0, 0, 300, 200);
        QCOMPARE_IMAGES(shown(whole), expectedOf(edited, whole));
        app->transparentColor1 = grid1;
        app->transparentColor2 = grid2;
    }

    // Saving writes the document's profile back into every format that holds one, after an edit too, and a
    // grey result is written without it.
    void saveKeepsTheProfile_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("kept");
        QTest::newRow("png") << "png" << QImage::Format_ARGB32 << true;
        QTest::newRow("jpeg") << "jpg" << QImage::Format_RGB32 << true;
        QTest::newRow("tiff") << "tif" << QImage::Format_RGB32 << true;
        QTest::newRow("indexed png") << "png" << QImage::Format_Indexed8 << true;
        QTest::newRow("grey png") << "png" << QImage::Format_Grayscale8 << false;
    }
    void saveKeepsTheProfile()
    {
        QFETCH(QString, suffix);
        QFETCH(QImage::Format, format);
        QFETCH(bool, kept);
        QImage image = TestImages::photo(QSize(24, 16), QImage::Format_ARGB32);
        image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        const QString source = m_dir.filePath(QStringLiteral("source.png"));
        QVERIFY(image.save(source));
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QVERIFY(canvas.loadFile(source));
        // An edit hands in a new image, which knows nothing of the profile.
        QImage edited = QImage(*canvas.currentImage()).mirrored(true, false).convertToFormat(format);
        edited.setColorSpace(QColorSpace());
        QVERIFY(canvas.pushImage(edited));
        const QString target = m_dir.filePath(QStringLiteral("%1.%2").arg(QTest::currentDataTag(), suffix));
        QVERIFY2(canvas.saveAs(target), qPrintable(canvas.saveErrorString()));
        const QImage back(target);
        QCOMPARE(back.colorSpace() == QColorSpace(QColorSpace::AdobeRgb), kept);
        QCOMPARE(back.colorSpace().isValid(), kept);
        // The document's own image is left as it was.
        QVERIFY(!canvas.currentImage()->colorSpace().isValid());
    }

    // Copy hands other programs sRGB pixels that look as the document does; an untagged document's go as they are.
    void copyGivesSrgb_data()
    {
        QTest::addColumn<QColorSpace>("space");
        QTest::newRow("P3") << QColorSpace(QColorSpace::DisplayP3);
        QTest::newRow("none") << QColorSpace();
    }
    void copyGivesSrgb()
    {
        QFETCH(QColorSpace, space);
        QImage image = TestImages::photo(QSize(20, 14), QImage::Format_RGB32);
        const QImage plain = image;
        image.setColorSpace(space);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QVERIFY(canvas.setImage(image, QStringLiteral("wide.png")));
        canvas.copy();
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copied.size(), plain.size());
        if (!space.isValid()) {
            QCOMPARE_IMAGES(copied, plain);
            return;
        }
        int worst = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                worst = qMax(
                    worst, ColorReference::farthest(copied.pixel(x, y), ColorReference::p3ToSrgb(plain.pixel(x, y))));
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }

private:
    QTemporaryDir m_dir;
};

int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    TestColorProfile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_colorprofile.moc"
