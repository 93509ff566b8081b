#include "GradientFile.h"
#include "QtBrush.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <thread>

using Pairs = GradientFile::Pairs;

Q_DECLARE_METATYPE(Pairs)

class TestGradientFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultCircularGradientBytes();
    void colorRecords_data();
    void colorRecords();
    void acceptedFiles_data();
    void acceptedFiles();
    void refusedFiles_data();
    void refusedFiles();
    void randomAndMutatedFiles();

    void saveThenLoadRoundTrips();
    void failedSaveLeavesOldFile();
    void unopenableFiles_data();
    void unopenableFiles();
    void nonRegularFilesAreRefused_data();
    void nonRegularFilesAreRefused();

private:
    QTemporaryDir m_dir;
};

namespace {

// A file built field by field, so that malformed files can be described next to the fault they carry.
class FileBuilder {
public:
    FileBuilder &count(qint32 n) { return append<qint32>(n); }
    FileBuilder &record(double position, qint32 model, quint16 alpha, quint16 c1, quint16 c2, quint16 c3,
        quint16 c4 = 0, quint16 padding = 0)
    {
        quint64 bits;
        std::memcpy(&bits, &position, sizeof bits);
        append<quint64>(bits).append<qint32>(model).append<quint16>(alpha);
        return append<quint16>(c1).append<quint16>(c2).append<quint16>(c3).append<quint16>(c4).append<quint16>(padding);
    }
    FileBuilder &rgb(double position, quint16 red, quint16 green, quint16 blue, quint16 alpha = 65535)
    {
        return record(position, 1, alpha, red, green, blue);
    }
    FileBuilder &raw(const QByteArray &bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    FileBuilder &chop(int n)
    {
        m_bytes.chop(n);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    template <typename T> FileBuilder &append(T value)
    {
        char out[sizeof(T)];
        qToLittleEndian<T>(value, out);
        m_bytes.append(out, int(sizeof(T)));
        return *this;
    }

    QByteArray m_bytes;
};

quint16 field(const QByteArray &bytes, int offset) { return qFromLittleEndian<quint16>(bytes.constData() + offset); }

quint16 halfOf(float value)
{
    const qfloat16 half(value);
    quint16 bits;
    std::memcpy(&bits, &half, sizeof bits);
    return bits;
}

// Pairs the decoder should never overwrite on a refusal.
const Pairs sentinel { { 0.5, QColor(1, 2, 3) } };

QString describe(const Pairs &pairs)
{
    QStringList items;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        items << QStringLiteral("%1:%2/%3")
                     .arg(it.key(), 0, 'g', 17)
                     .arg(it.value().spec())
                     .arg(it.value().name(QColor::HexArgb));
    return items.join(QLatin1Char(' '));
}

} // namespace

void TestGradientFile::initTestCase() { QVERIFY(m_dir.isValid()); }

void TestGradientFile::defaultCircularGradientBytes()
{
    QtBrush brush;
    Pairs pairs;
    for (const QGradientStop &stop : brush.gradientStops())
        pairs.insert(stop.first, stop.second);
    const QString fileName = m_dir.filePath(QStringLiteral("default.grd"));
    QString error;
    QVERIFY2(GradientFile::save(fileName, pairs, &error), qPrintable(error));

    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = QByteArray::fromHex("02000000"
                                                    "0000000000000000" // 0.0
                                                    "01000000" // RGB
                                                    "ffff"
                                                    "0000"
                                                    "0000"
                                                    "0000"
                                                    "0000"
                                                    "0000" // black
                                                    "000000000000f03f" // 1.0
                                                    "01000000"
                                                    "ffff"
                                                    "ffff"
                                                    "0000"
                                                    "0000"
                                                    "0000"
                                                    "0000"); // red
    QCOMPARE(expected.size(), 52);
    QCOMPARE(file.readAll().toHex(), expected.toHex());
}

void TestGradientFile::colorRecords_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QVector<int>>("fields"); // model, alpha, components 1 to 4
    QTest::addColumn<QColor>("readBack");

    const QColor rgb = QColor::fromRgba64(1, 32767, 65534, 40000);
    QTest::newRow("rgb 16 bit") << rgb << QVector<int> { 1, 40000, 1, 32767, 65534, 0 } << rgb;
    const QColor hsv = QColor::fromHsv(120, 200, 100, 50);
    QTest::newRow("hsv") << hsv << QVector<int> { 2, 12850, 12000, 51400, 25700, 0 } << hsv;
    const QColor grey = QColor::fromHsv(-1, 0, 128);
    QTest::newRow("hsv achromatic") << grey << QVector<int> { 2, 65535, 65535, 0, 32896, 0 } << grey;
    const QColor hsl = QColor::fromHsl(200, 100, 150);
    QTest::newRow("hsl") << hsl << QVector<int> { 4, 65535, 20000, 25700, 38550, 0 } << hsl;
    const QColor cmyk = QColor::fromCmyk(10, 20, 30, 40, 250);
    QTest::newRow("cmyk") << cmyk << QVector<int> { 3, 64250, 2570, 5140, 7710, 10280 } << cmyk;
    QTest::newRow("invalid") << QColor() << QVector<int> { 0, 65535, 0, 0, 0, 0 } << QColor();
    // Extended RGB keeps half floats; read back as RGB with the components clamped to 0..1.
    const QColor extended = QColor::fromRgbF(1.5, -0.25, 0.5, 1.0);
    QTest::newRow("extended rgb") << extended
                                  << QVector<int> { 5, halfOf(1.0f), halfOf(1.5f), halfOf(-0.25f), halfOf(0.5f), 0 }
                                  << QColor::fromRgba64(65535, 0, 32768, 65535);
}

void TestGradientFile::colorRecords()
{
    QFETCH(QColor, color);
    QFETCH(QVector<int>, fields);
    QFETCH(QColor, readBack);

    const QByteArray bytes = GradientFile::encode({ { 0.25, color } });
    QCOMPARE(bytes.size(), 28);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 12), fields.at(0));
    QCOMPARE(int(field(bytes, 16)), fields.at(1));
    for (int c = 0; c < 4; ++c)
        QCOMPARE(int(field(bytes, 18 + 2 * c)), fields.at(2 + c));
    QCOMPARE(int(field(bytes, 26)), 0);

    Pairs pairs;
    QString error;
    QVERIFY2(GradientFile::decode(bytes, &pairs, &error), qPrintable(error));
    QCOMPARE(pairs.keys(), QList<qreal> { 0.25 });
    // QColor equality compares the model and every 16-bit field.
    QCOMPARE(pairs.first().spec(), readBack.spec());
    QCOMPARE(pairs.first(), readBack);
}

void TestGradientFile::acceptedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Pairs>("expected");

    QTest::newRow("no pairs") << FileBuilder().count(0).bytes() << Pairs();
    QTest::newRow("later equal position wins")
        << FileBuilder().count(3).rgb(0.5, 65535, 0, 0).rgb(0.0, 0, 0, 0).rgb(0.5, 0, 0, 65535).bytes()
        << Pairs { { 0.0, QColor(Qt::black) }, { 0.5, QColor(Qt::blue) } };
    QTest::newRow("negative zero is zero")
        << FileBuilder().count(1).rgb(-0.0, 0, 65535, 0).bytes() << Pairs { { 0.0, QColor(Qt::green) } };
    QTest::newRow("both ends") << FileBuilder().count(2).rgb(1.0, 0, 0, 0).rgb(0.0, 65535, 65535, 65535).bytes()
                               << Pairs { { 0.0, QColor(Qt::white) }, { 1.0, QColor(Qt::black) } };
    QTest::newRow("padding and unused fourth component ignored")
        << FileBuilder().count(1).record(0.5, 1, 65535, 0, 0, 65535, 1234, 0xffff).bytes()
        << Pairs { { 0.5, QColor(Qt::blue) } };
    QTest::newRow("full hue circle") << FileBuilder().count(1).record(0.5, 2, 65535, 36000, 65535, 65535).bytes()
                                     << Pairs { { 0.5, QColor::fromHsvF(1.0, 1.0, 1.0) } };
    QTest::newRow("extended rgb within range")
        << FileBuilder().count(1).record(0.5, 5, halfOf(0.5f), halfOf(0.0f), halfOf(1.0f), halfOf(0.25f)).bytes()
        << Pairs { { 0.5, QColor::fromRgba64(0, 65535, 16384, 32768) } };
}

void TestGradientFile::acceptedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Pairs, expected);

    Pairs pairs = sentinel;
    QString error;
    QVERIFY2(GradientFile::decode(bytes, &pairs, &error), qPrintable(error));
    QCOMPARE(describe(pairs), describe(expected));
    QCOMPARE(pairs, expected);
    for (qreal position : pairs.keys())
        QVERIFY(!std::signbit(position));
}

void TestGradientFile::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const FileBuilder one = FileBuilder().count(1).rgb(0.5, 65535, 0, 0);

    QTest::newRow("empty") << QByteArray() << "too short";
    QTest::newRow("count cut short") << QByteArray("\x01\x00\x00", 3) << "too short";
    QTest::newRow("negative count") << FileBuilder().count(-1).rgb(0.5, 0, 0, 0).bytes() << "negative";
    QTest::newRow("most negative count") << FileBuilder().count(INT_MIN).bytes() << "negative";
    QTest::newRow("count beyond data") << FileBuilder().count(2).rgb(0.5, 0, 0, 0).bytes() << "1 of the";
    QTest::newRow("huge count") << FileBuilder().count(INT_MAX).rgb(0.5, 0, 0, 0).bytes() << "1 of the";
    QTest::newRow("truncated record") << FileBuilder(one).chop(1).bytes() << "cut short";
    QTest::newRow("record without colour") << FileBuilder(one).chop(16).bytes() << "cut short";
    QTest::newRow("data after last pair") << FileBuilder(one).raw(QByteArray(1, '\0')).bytes() << "after its last pair";
    QTest::newRow("whole record after last pair")
        << FileBuilder().count(0).rgb(0.5, 0, 0, 0).bytes() << "after its last pair";
    QTest::newRow("position nan") << FileBuilder().count(1).rgb(nan, 0, 0, 0).bytes() << "position";
    QTest::newRow("position infinite") << FileBuilder().count(1).rgb(inf, 0, 0, 0).bytes() << "position";
    QTest::newRow("position minus infinite") << FileBuilder().count(1).rgb(-inf, 0, 0, 0).bytes() << "position";
    QTest::newRow("position below 0") << FileBuilder().count(1).rgb(-0.5, 0, 0, 0).bytes() << "position";
    QTest::newRow("position above 1")
        << FileBuilder().count(2).rgb(0.0, 0, 0, 0).rgb(std::nextafter(1.0, 2.0), 0, 0, 0).bytes() << "Pair 2";
    QTest::newRow("model -1") << FileBuilder().count(1).record(0.5, -1, 65535, 0, 0, 0).bytes() << "model -1";
    QTest::newRow("model 6") << FileBuilder().count(1).record(0.5, 6, 65535, 0, 0, 0).bytes() << "model 6";
    QTest::newRow("model huge") << FileBuilder().count(1).record(0.5, INT_MAX, 65535, 0, 0, 0).bytes() << "model";
    QTest::newRow("hsv hue past circle") << FileBuilder().count(1).record(0.5, 2, 65535, 36001, 0, 0).bytes()
                                         << "outside the range";
    QTest::newRow("hsl hue past circle") << FileBuilder().count(1).record(0.5, 4, 65535, 65534, 0, 0).bytes()
                                         << "outside the range";
    QTest::newRow("extended nan") << FileBuilder().count(1).record(0.5, 5, halfOf(1.0f), 0x7e00, 0, 0).bytes()
                                  << "outside the range";
    QTest::newRow("extended infinite alpha")
        << FileBuilder().count(1).record(0.5, 5, 0x7c00, 0, 0, 0).bytes() << "outside the range";
    QTest::newRow("bad second of three")
        << FileBuilder().count(3).rgb(0.0, 0, 0, 0).record(0.5, 9, 0, 0, 0, 0).rgb(1.0, 0, 0, 0).bytes() << "Pair 2";
}

void TestGradientFile::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    Pairs pairs = sentinel;
    QString error;
    QVERIFY(!GradientFile::decode(bytes, &pairs, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(pairs, sentinel);

    // The same through a file on disk.
    const QString fileName = m_dir.filePath(QStringLiteral("refused.grd"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    QString loadError;
    QVERIFY(!GradientFile::load(fileName, &pairs, &loadError));
    QCOMPARE(loadError, error);
    QCOMPARE(pairs, sentinel);
}

// Thousands of random and mutated files under the sanitizers: the reader never crashes, refuses without touching
// the pairs, and whatever it accepts is a valid gradient that writes and reads back unchanged.
void TestGradientFile::randomAndMutatedFiles()
{
    const quint32 seed = 20240611;
    QRandomGenerator random(seed);
    const qint32 interestingCounts[] = { 0, 1, 2, 3, -1, INT_MIN, INT_MAX, 0x10000, 0x00ffffff };
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes;
        if (round % 4 == 0) {
            // Random bytes, with a count that now and then matches the length.
            bytes.resize(random.bounded(0, 160));
            for (char &byte : bytes)
                byte = char(random.bounded(256));
            if (bytes.size() >= 4 && random.bounded(2)) {
                const qint32 n = (bytes.size() - 4) / 24;
                bytes.truncate(4 + 24 * n);
                qToLittleEndian<qint32>(n, bytes.data());
            }
        } else {
            // A valid file of random colours in every model, then a few mutations.
            Pairs pairs;
            const int n = random.bounded(0, 6);
            for (int i = 0; i < n; ++i) {
                const int r = random.bounded(256), g = random.bounded(256), b = random.bounded(256);
                const int a = random.bounded(256);
                QColor color = QColor(r, g, b, a);
                switch (random.bounded(6)) {
                case 1:
                    color = color.toHsv();
                    break;
                case 2:
                    color = color.toHsl();
                    break;
                case 3:
                    color = color.toCmyk();
                    break;
                case 4:
                    color = QColor::fromRgbF(random.bounded(4.0) - 1.5, 0.5, 2.0, random.bounded(1.0));
                    break;
                case 5:
                    color = QColor();
                    break;
                }
                pairs.insert(random.bounded(1.0), color);
            }
            bytes = GradientFile::encode(pairs);
            const int mutations = random.bounded(0, 4);
            for (int m = 0; m < mutations; ++m) {
                switch (random.bounded(6)) {
                case 0:
                    if (!bytes.isEmpty())
                        bytes.data()[random.bounded(bytes.size())] ^= char(1 << random.bounded(8));
                    break;
                case 1:
                    if (!bytes.isEmpty())
                        bytes[random.bounded(bytes.size())] = char(random.bounded(256));
                    break;
                case 2:
                    bytes.truncate(random.bounded(bytes.size() + 1));
                    break;
                case 3:
                    for (int extra = random.bounded(1, 30); extra > 0; --extra)
                        bytes.append(char(random.bounded(256)));
                    break;
                case 4:
                    if (bytes.size() >= 4)
                        qToLittleEndian<qint32>(
                            interestingCounts[random.bounded(int(std::size(interestingCounts)))], bytes.data());
                    break;
                case 5:
                    if (bytes.size() >= 28)
                        bytes.append(bytes.mid(4 + 24 * random.bounded((bytes.size() - 4) / 24), 24));
                    break;
                }
            }
        }

        Pairs pairs = sentinel;
        QString error;
        const QString context = QStringLiteral("seed %1, round %2, bytes %3")
                                    .arg(seed)
                                    .arg(round)
                                    .arg(QString::fromLatin1(bytes.toHex()));
        if (!GradientFile::decode(bytes, &pairs, &error)) {
            ++refused;
            QVERIFY2(!error.isEmpty(), qPrintable(context));
            QVERIFY2(pairs == sentinel, qPrintable(context));
            continue;
        }
        ++accepted;
        QVERIFY2(bytes.size() >= 4 && (bytes.size() - 4) % 24 == 0, qPrintable(context));
        QVERIFY2(pairs.size() <= qFromLittleEndian<qint32>(bytes.constData()), qPrintable(context));
        for (qreal position : pairs.keys())
            QVERIFY2(position >= 0.0 && position <= 1.0 && !std::signbit(position), qPrintable(context));
        Pairs again;
        QVERIFY2(GradientFile::decode(GradientFile::encode(pairs), &again, &error), qPrintable(context));
        QVERIFY2(again == pairs, qPrintable(context));
    }
    // Both outcomes were exercised, so the checks above did run.
    QVERIFY(accepted > 0);
    QVERIFY(refused > 0);
}

void TestGradientFile::saveThenLoadRoundTrips()
{
    const Pairs pairs { { 0.0, QColor(Qt::black) }, { 0.125, QColor::fromRgba64(1, 2, 3, 4) },
        { 1.0 / 3.0, QColor::fromHsv(300, 10, 20, 30) }, { 0.5, QColor::fromCmyk(1, 2, 3, 4, 5) },
        { 0.75, QColor::fromHsl(-1, 0, 77) }, { 1.0, QColor(Qt::red) } };
    const QString fileName = m_dir.filePath(QStringLiteral("many.grd"));
    QString error;
    QVERIFY2(GradientFile::save(fileName, pairs, &error), qPrintable(error));
    QCOMPARE(QFileInfo(fileName).size(), qint64(4 + 24 * pairs.size()));
    Pairs loaded { { 0.9, QColor(Qt::green) } };
    QVERIFY2(GradientFile::load(fileName, &loaded, &error), qPrintable(error));
    QCOMPARE(describe(loaded), describe(pairs));
    QCOMPARE(loaded, pairs);
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("many*") }, QDir::Files), QStringList { "many.grd" });
}

// A write that fails half-way (the file size limit stops it) reports why and keeps the file that was there.
void TestGradientFile::failedSaveLeavesOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("kept.grd"));
    const Pairs old { { 0.0, QColor(Qt::yellow) }, { 1.0, QColor(Qt::cyan) } };
    QString error;
    QVERIFY2(GradientFile::save(fileName, old, &error), qPrintable(error));
    QFile oldFile(fileName);
    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldFile.readAll();
    oldFile.close();

    Pairs bigger;
    for (int i = 0; i <= 40; ++i)
        bigger.insert(i / 40.0, QColor(i, 2 * i, 3 * i));

    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    const bool written = GradientFile::save(fileName, bigger, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    // The system's reason, not a generic one.
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    QCOMPARE(oldFile.readAll().toHex(), oldBytes.toHex());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "kept.grd" });
}

void TestGradientFile::unopenableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saving");

    QTest::newRow("load missing file") << "missing.grd" << false;
    QTest::newRow("load folder") << "folder" << false;
    QTest::newRow("save into missing folder") << "no/such/folder/x.grd" << true;
    QTest::newRow("save over folder") << "folder" << true;
}

void TestGradientFile::unopenableFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, saving);

    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
    const QString fileName = m_dir.filePath(name);
    Pairs pairs = sentinel;
    QString error;
    QVERIFY(saving ? !GradientFile::save(fileName, pairs, &error) : !GradientFile::load(fileName, &pairs, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(pairs, sentinel);
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("folder"))).isDir());
}

// Only regular files are read: a pipe would hold the editor until some other program wrote to it, for good if
// none does. Each is refused at once, saying what it is. Should a load wait on the pipe, a writer comes after
// two seconds and lets it go, so the wait shows as a failure instead of a hang.
void TestGradientFile::nonRegularFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");

    QTest::newRow("pipe") << "pipe"
                          << "pipe";
    QTest::newRow("folder") << "folder"
                            << "folder";
    QTest::newRow("device") << "device"
                            << "device";
    QTest::newRow("socket") << "socket"
                            << "socket";
    QTest::newRow("links in a circle") << "circle"
                                       << "circle";
}

void TestGradientFile::nonRegularFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);

    const QString fileName = kind == QLatin1String("device") ? QStringLiteral("/dev/null") : m_dir.filePath(kind);
    const QByteArray name = QFile::encodeName(fileName);
    int socketHandle = -1;
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(m_dir.path()).mkpath(kind));
    } else if (kind == QLatin1String("socket")) {
        socketHandle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::strcpy(address.sun_path, name.constData());
        QCOMPARE(::bind(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (kind == QLatin1String("circle")) {
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("round")), fileName));
        QVERIFY(QFile::link(fileName, m_dir.filePath(QStringLiteral("round"))));
    }

    std::atomic<bool> done { false };
    std::thread writer([&] {
        QElapsedTimer waited;
        waited.start();
        while (!done.load() && waited.elapsed() < 2000)
            QThread::msleep(10);
        while (!done.load() && kind == QLatin1String("pipe")) {
            const int handle = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (handle >= 0)
                ::close(handle);
            QThread::msleep(10);
        }
    });
    Pairs pairs = sentinel;
    QString error;
    QElapsedTimer clock;
    clock.start();
    const bool loaded = GradientFile::load(fileName, &pairs, &error);
    const qint64 elapsed = clock.elapsed();
    done.store(true);
    writer.join();
    if (socketHandle >= 0)
        ::close(socketHandle);

    QVERIFY(!loaded);
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    QVERIFY2(error.contains(said), qPrintable(error));
    QCOMPARE(pairs, sentinel);
}

QTEST_GUILESS_MAIN(TestGradientFile)
#include "tst_gradientfile.moc"
