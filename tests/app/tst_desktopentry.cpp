/*
 * Parses the desktop entry at QUILLMARK_DESKTOP_FILE into a map of keys and values and checks it
 * against what Qt reports at run time. Both tests read the file afresh through desktopEntry(), so
 * they share no state and may run in either order.
 */
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QSettings>
#include <QtTest>

// The desktop entry must offer Quillmark for every format the installed image plug-ins read, and nothing else.
class TestDesktopEntry : public QObject {
    Q_OBJECT

private slots:
    void mimeTypesMatchReaders();
    void launchesWithFiles();
};

namespace {

QMap<QString, QString> desktopEntry()
{
    QMap<QString, QString> entry;
    QFile file(QStringLiteral(QUILLMARK_DESKTOP_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const int equals = line.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so a value may hold more of them. Group headers and
        // blank lines have none and are dropped, and a repeated key keeps its last value.
        if (equals > 0)
            entry.insert(line.left(equals), line.mid(equals + 1));
    }
    return entry;
}

}

void TestDesktopEntry::mimeTypesMatchReaders()
{
    const QMap<QString, QString> entry = desktopEntry();
    QVERIFY2(!entry.isEmpty(), QUILLMARK_DESKTOP_FILE);
    QSet<QString> listed;
    for (const QString &type : entry.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        listed.insert(type);
    QSet<QString> readable;
    for (const QByteArray &type : QImageReader::supportedMimeTypes())
        readable.insert(QString::fromLatin1(type));
    // Two differences instead of one equality: this one fails for a type listed but not readable,
    // the next for a type readable but not listed.
    QCOMPARE(listed - readable, QSet<QString>());
    QCOMPARE(readable - listed, QSet<QString>());
}

void TestDesktopEntry::launchesWithFiles()
{
    const QMap<QString, QString> entry = desktopEntry();
    QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("quillmark %F"));
    QCOMPARE(entry.value(QStringLiteral("Categories")), QStringLiteral("Graphics;2DGraphics;RasterGraphics;Qt;"));
    QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("org.quillmark.Quillmark"));
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
