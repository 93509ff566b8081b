#include "ImageCompare.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QPixmap>
#include <QtTest>

// On a screen with two device pixels per widget pixel (this process runs at a scale factor of 2) every icon
// of the menus and tool bars must come from its drawn double-size image, not from its small one stretched.
class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void iconsHaveDoubleSizeImages_data()
    {
        QTest::addColumn<QString>("name");
        QDirIterator it(QStringLiteral(":/icon"));
        bool any = false;
        while (it.hasNext()) {
            const QString path = it.next();
            // The application icon stands alone; the desktop takes it from the hicolor theme.
            if (path.endsWith(QLatin1String("@2x.png")) || path == QLatin1String(":/icon/quillmark.png"))
                continue;
            QTest::newRow(qPrintable(it.fileName())) << path;
            any = true;
        }
        QVERIFY2(any, "no icons in the resources");
    }
    void iconsHaveDoubleSizeImages()
    {
        QFETCH(QString, name);
        const QImage small(name);
        const QString doubleName = name.chopped(4) + QStringLiteral("@2x.png");
        const QImage large(doubleName);
        QVERIFY2(!small.isNull(), qPrintable(name));
        QVERIFY2(!large.isNull(), qPrintable(doubleName + QStringLiteral(" is missing")));
        QCOMPARE(large.size(), small.size() * 2);

        const QPixmap shown = QIcon(name).pixmap(small.size());
        QCOMPARE(shown.devicePixelRatio(), qreal(2));
        // Compared premultiplied, as a pixmap holds them: translucent pixels lose precision on the way back.
        QImage shownImage = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        shownImage.setDevicePixelRatio(1);
        QCOMPARE_IMAGES(shownImage, large.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
};

int main(int argc, char *argv[])
{
    // Before the application exists: both are read once, at start-up, as the editor's main does.
    qputenv("QT_SCALE_FACTOR", "2");
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    // The icons are compiled into the static library, which nothing else here pulls in.
    Q_INIT_RESOURCE(quillmark);
    TestIcons test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_icons.moc"
