/*
 * Checks a device that re-cuts the image data of a PNG-like chunk stream into smaller chunks while
 * it is being read. Each test builds a stream in memory with chosen chunk sizes, puts the device
 * over a buffer on it and reads the result back. The output is then parsed into chunks again by
 * code independent of the device, and sizes, data and checksums are compared with what went in.
 * The tests share no state: streams, buffers and devices are local to each.
 */
#include "ChunkSplittingDevice.h"
#include "CraftedImages.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

namespace {

// One parsed or planned chunk. The flag defaults to true so that test tables can list just type
// and data.
struct Chunk {
    QByteArray type;
    QByteArray data;
    bool checksumHolds = true;
};

// The fixed seed makes a run repeatable; a different seed for each chunk lets swapped or misplaced
// data show up in a comparison.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

void appendChunk(QByteArray &stream, const QByteArray &type, const QByteArray &data, bool damaged = false)
{
    char word[4];
    qToBigEndian<quint32>(quint32(data.size()), word);
    stream.append(word, 4);
    stream += type + data;
    // The checksum covers type and data but not the length. Flipping its lowest bit is enough to
    // make it differ for certain, while the data stays intact.
    qToBigEndian<quint32>(CraftedImages::pngCrc(type + data) ^ (damaged ? 1u : 0u), word);
    stream.append(word, 4);
}

// The length is given explicitly; parsing and the offsets in the tests count on these 8 bytes.
const QByteArray signature("\x8aMNG\r\n\x1a\n", 8);

// The chunks of a stream after its signature; the rest after the last whole chunk goes into `tail`.
QVector<Chunk> chunksOf(const QByteArray &stream, QByteArray *tail)
{
    QVector<Chunk> chunks;
    int at = signature.size();
    // 12 is what a chunk takes besides its data: 4 bytes each of length, type and checksum. An
    // empty chunk is therefore still a whole one.
    while (at + 12 <= stream.size()) {
        const int length = int(qFromBigEndian<quint32>(stream.constData() + at));
        // A length of 2^31 or more turns negative as an int and ends the parsing, as does data
        // running past the end; `at` then still points at that chunk's start, so the tail includes
        // its header.
        if (length < 0 || at + 12 + length > stream.size())
            break;
        Chunk chunk;
        chunk.type = stream.mid(at + 4, 4);
        chunk.data = stream.mid(at + 8, length);
        chunk.checksumHolds = qFromBigEndian<quint32>(stream.constData() + at + 8 + length)
            == CraftedImages::pngCrc(chunk.type + chunk.data);
        chunks.append(chunk);
        at += 12 + length;
    }
    *tail = stream.mid(at);
    return chunks;
}

bool isImageData(const QByteArray &type) { return type == "IDAT" || type == "JDAT" || type == "JDAA"; }

// Runs of chunks of one image-data type joined into one, as a reader sees their data.
QVector<Chunk> joined(const QVector<Chunk> &chunks)
{
    QVector<Chunk> result;
    for (const Chunk &chunk : chunks) {
        if (!result.isEmpty() && isImageData(chunk.type) && result.last().type == chunk.type) {
            result.last().data += chunk.data;
            // A run holds only if each of its pieces does.
            result.last().checksumHolds = result.last().checksumHolds && chunk.checksumHolds;
        } else {
            result.append(chunk);
        }
    }
    return result;
}

QByteArray readAll(ChunkSplittingDevice &device, qint64 step)
{
    QByteArray bytes;
    for (;;) {
        // An empty result is taken as the end, so `step` must be above zero.
        const QByteArray piece = device.read(step);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

}

class TestChunkSplittingDevice : public QObject {
    Q_OBJECT
private slots:
    // Image data longer than a piece comes out in pieces with their own checksums; everything else, and the data
    // each run of pieces joins up to, is the source's, whatever sizes it is read in.
    void splitsImageDataOnly_data()
    {
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<int>("readSize");
        for (int piece : { 1, 1000, 4096 })
            for (int read : { 1, 1024, 1 << 20 })
                QTest::newRow(qPrintable(QStringLiteral("pieces of %1, read by %2").arg(piece).arg(read)))
                    << piece << read;
    }
    void splitsImageDataOnly()
    {
        QFETCH(int, pieceSize);
        QFETCH(int, readSize);
        QByteArray stream = signature;
        // The sizes sit around the piece sizes: 4096 fits one piece exactly, 4097 leaves a single
        // byte over, 10000 is ten pieces of 1000. The 9000 bytes of tEXt exceed every piece size
        // yet must stay whole. JDAT next to JDAA shows that runs of different types are not
        // merged.
        const QVector<Chunk> chunks { { "MHDR", randomBytes(28, 1) }, { "IHDR", randomBytes(13, 2) },
            { "IDAT", randomBytes(10000, 3) }, { "tEXt", randomBytes(9000, 4) }, { "IDAT", randomBytes(4096, 5) },
            { "IDAT", randomBytes(4097, 6) }, { "IDAT", QByteArray() }, { "IEND", QByteArray() },
            { "JHDR", randomBytes(16, 7) }, { "JDAT", randomBytes(8191, 8) }, { "JDAA", randomBytes(5000, 9) },
            { "IEND", QByteArray() }, { "MEND", QByteArray() } };
        for (const Chunk &chunk : chunks)
            appendChunk(stream, chunk.type, chunk.data);
        QBuffer source(&stream);
        QVERIFY(source.open(QIODevice::ReadOnly));
        ChunkSplittingDevice device(&source, pieceSize);

        const QByteArray out = readAll(device, readSize);
        // The announced size has to count the 12 extra bytes of every added piece.
        QCOMPARE(qint64(out.size()), device.size());
        QVERIFY(out.startsWith(signature));
        QByteArray tail;
        const QVector<Chunk> pieces = chunksOf(out, &tail);
        QCOMPARE(tail, QByteArray());
        for (const Chunk &piece : pieces) {
            QVERIFY(piece.checksumHolds);
            if (isImageData(piece.type))
                QVERIFY(piece.data.size() <= pieceSize);
        }
        // The source is joined too, because its neighbouring IDAT chunks cannot be told from
        // pieces of one chunk in the output.
        const QVector<Chunk> whole = joined(chunks);
        const QVector<Chunk> rejoined = joined(pieces);
        QCOMPARE(rejoined.size(), whole.size());
        for (int i = 0; i < whole.size(); ++i) {
            QCOMPARE(rejoined.at(i).type, whole.at(i).type);
            QCOMPARE(rejoined.at(i).data, whole.at(i).data);
        }
    }

    // A chunk whose checksum is wrong ends in a piece whose checksum is wrong, also when the pieces are read out
    // of order; the other pieces and chunks hold.
    void damageIsKept_data()
    {
        QTest::addColumn<bool>("inOrder");
        QTest::newRow("in order") << true;
        QTest::newRow("last piece first") << false;
    }
    void damageIsKept()
    {
        QFETCH(bool, inOrder);
        QByteArray stream = signature;
        appendChunk(stream, "MHDR", randomBytes(28, 1));
        appendChunk(stream, "IDAT", randomBytes(3000, 2), true);
        appendChunk(stream, "IDAT", randomBytes(2500, 3));
        appendChunk(stream, "MEND", QByteArray());
        QBuffer source(&stream);
        QVERIFY(source.open(QIODevice::ReadOnly));
        ChunkSplittingDevice device(&source, 1000);
        QByteArray out;
        if (inOrder) {
            out = readAll(device, 777);
        } else {
            const QByteArray reference = readAll(device, 1 << 20);
            // The output is 5632 bytes, so this lands at 4432, inside the second piece of the
            // second IDAT (4096 to 5107): reading must be able to start in mid-piece.
            QVERIFY(device.seek(reference.size() - 1200));
            const QByteArray end = device.read(1200);
            QVERIFY(device.seek(0));
            out = device.read(reference.size() - 1200) + end;
            QCOMPARE(out, reference);
            // And the damaged chunk's last piece alone, after another chunk was read.
            QVERIFY(device.seek(8 + 40 + 2 * 1012));
            QCOMPARE(device.read(1012), reference.mid(8 + 40 + 2 * 1012, 1012));
        }
        QByteArray tail;
        const QVector<Chunk> pieces = chunksOf(out, &tail);
        QCOMPARE(pieces.size(), 1 + 3 + 3 + 1);
        QVector<bool> holds;
        for (const Chunk &piece : pieces)
            holds << piece.checksumHolds;
        // MHDR, three pieces of the damaged chunk with only the last one wrong, three of the 2500
        // bytes (1000, 1000, 500), and MEND.
        QCOMPARE(holds, (QVector<bool> { true, true, true, false, true, true, true, true }));
    }

    // From a chunk that runs past the end of the source on, the bytes are passed on as they are.
    void cutShortStreamPassesOn()
    {
        QByteArray stream = signature;
        appendChunk(stream, "MHDR", randomBytes(28, 1));
        appendChunk(stream, "IDAT", randomBytes(5000, 2));
        QByteArray cut;
        appendChunk(cut, "IDAT", randomBytes(5000, 3));
        // The header still promises 5000 bytes, but only 2992 follow it.
        stream += cut.left(3000);
        QBuffer source(&stream);
        QVERIFY(source.open(QIODevice::ReadOnly));
        ChunkSplittingDevice device(&source, 1000);
        const QByteArray out = readAll(device, 4096);
        QVERIFY(out.endsWith(cut.left(3000)));
        QByteArray tail;
        const QVector<Chunk> pieces = chunksOf(out, &tail);
        // MHDR and five pieces of the whole IDAT; the cut chunk must not be counted, as its
        // unchanged length stops the parser.
        QCOMPARE(pieces.size(), 1 + 5);
        QCOMPARE(tail, cut.left(3000));
    }
};

// No window system is needed, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestChunkSplittingDevice)
#include "tst_chunksplittingdevice.moc"
