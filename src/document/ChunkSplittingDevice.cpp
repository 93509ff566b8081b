/*
 * Maps a chunked stream to a longer view in which big image-data chunks appear as several small
 * ones. The constructor reads only chunk headers and builds a table of segments; readData() then
 * finds the segment for its position and either passes source bytes on or has loadPiece() build
 * one small chunk in the piece buffer. Source reads seek first, because every step moves the
 * source's position. A checksum runs along while pieces are read in order; otherwise
 * chunkChecksum() reads the whole chunk again.
 */
#include "ChunkSplittingDevice.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int signatureSize = 8;
/// Length, type and checksum around a chunk's data.
constexpr qint64 chunkOverhead = 12;

bool isImageData(const QByteArray &type) { return type == "IDAT" || type == "JDAT" || type == "JDAA"; }

// The chunk checksum (ISO 3309 CRC-32), kept open between calls: start from 0xffffffff, invert at the end.
quint32 crcUpdate(quint32 crc, const char *data, qint64 length)
{
    // Entry n is byte n after eight shift steps, so the loop below can take a whole byte at a
    // time. Built once, on the first call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    for (qint64 i = 0; i < length; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xff] ^ (crc >> 8);
    return crc;
}

}

ChunkSplittingDevice::ChunkSplittingDevice(QIODevice *source, qint64 pieceSize, QObject *parent)
    : QIODevice(parent)
    , m_source(source)
    , m_start(source->pos())
    , m_pieceSize(std::max<qint64>(1, pieceSize))
{
    setObjectName(QStringLiteral("ChunkSplittingDevice"));
    const qint64 end = source->size() - m_start;
    qint64 at = std::min<qint64>(signatureSize, std::max<qint64>(0, end));
    qint64 copyFrom = 0;
    while (at + chunkOverhead <= end && source->seek(m_start + at)) {
        const QByteArray header = source->read(8);
        if (header.size() < 8)
            break;
        const qint64 length = qFromBigEndian<quint32>(header.constData());
        // Leaving the loop lets the last addCopy() take everything from copyFrom on, this chunk
        // included.
        if (length > end - at - chunkOverhead)
            break;
        const QByteArray type = header.mid(4, 4);
        // For an uncut chunk copyFrom stays where it is, so neighbouring uncut chunks join into
        // one copied segment.
        if (isImageData(type) && length > m_pieceSize) {
            addCopy(copyFrom, at - copyFrom);
            Segment segment;
            segment.at = m_size;
            // Rounded up: 250 data bytes in pieces of 100 give 3 pieces, and the chunk takes 250 +
            // 3 * 12 = 286 bytes of the view.
            const qint64 pieces = (length + m_pieceSize - 1) / m_pieceSize;
            segment.length = length + pieces * chunkOverhead;
            segment.sourceAt = at + 8;
            segment.dataLength = length;
            segment.type = type;
            m_segments.append(segment);
            m_size += segment.length;
            copyFrom = at + chunkOverhead + length;
        }
        at += chunkOverhead + length;
    }
    addCopy(copyFrom, std::max<qint64>(0, end - copyFrom));
    source->seek(m_start);
    // Unbuffered: reads reach the source as the reader makes them.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void ChunkSplittingDevice::addCopy(qint64 sourceAt, qint64 length)
{
    // Nothing lies between two cut chunks in a row; an empty segment would share its start with
    // the next one and upset the lookup.
    if (length <= 0)
        return;
    Segment segment;
    segment.at = m_size;
    segment.length = length;
    segment.sourceAt = sourceAt;
    m_segments.append(segment);
    m_size += length;
}

bool ChunkSplittingDevice::isSequential() const { return false; }

qint64 ChunkSplittingDevice::size() const { return m_size; }

qint64 ChunkSplittingDevice::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    qint64 position = pos();
    bool failed = false;
    while (done < maxSize && position < m_size) {
        // Segments are in order and without gaps from 0, so the one before the first that starts
        // later holds the position.
        const auto next = std::upper_bound(m_segments.cbegin(), m_segments.cend(), position,
            [](qint64 value, const Segment &segment) { return value < segment.at; });
        const int index = int(next - m_segments.cbegin()) - 1;
        const Segment &segment = m_segments.at(index);
        const qint64 offset = position - segment.at;
        qint64 taken = 0;
        if (segment.dataLength < 0) {
            if (!m_source->seek(m_start + segment.sourceAt + offset))
                taken = -1;
            else
                taken = m_source->read(data + done, std::min(maxSize - done, segment.length - offset));
            if (taken <= 0) {
                failed = true;
                break;
            }
        } else {
            const qint64 stride = m_pieceSize + chunkOverhead;
            // With pieces of 100 the stride is 112: offset 230 falls in piece 2, which starts at
            // 224, so copying begins at its byte 6.
            const qint64 piece = offset / stride;
            if (!loadPiece(index, piece)) {
                failed = true;
                break;
            }
            const qint64 inPiece = offset - piece * stride;
            taken = std::min(maxSize - done, qint64(m_pieceBytes.size()) - inPiece);
            if (taken <= 0) {
                failed = true;
                break;
            }
            std::memcpy(data + done, m_pieceBytes.constData() + inPiece, size_t(taken));
        }
        done += taken;
        position += taken;
    }
    // Bytes already copied are delivered even after a failure; the next read starts at the failing
    // spot and reports -1.
    return failed && done == 0 ? -1 : done;
}

qint64 ChunkSplittingDevice::writeData(const char *, qint64) { return -1; }

bool ChunkSplittingDevice::loadPiece(int index, qint64 piece)
{
    if (m_loadedSegment == index && m_loadedPiece == piece)
        return true;
    const Segment &segment = m_segments.at(index);
    const qint64 dataAt = piece * m_pieceSize;
    const qint64 length = std::min(m_pieceSize, segment.dataLength - dataAt);
    m_pieceBytes.resize(int(length + chunkOverhead));
    char *bytes = m_pieceBytes.data();
    qToBigEndian<quint32>(quint32(length), bytes);
    std::memcpy(bytes + 4, segment.type.constData(), 4);
    if (!m_source->seek(m_start + segment.sourceAt + dataAt) || m_source->read(bytes + 8, length) != length) {
        // The buffer has been overwritten by now, so the piece it held before must not count as
        // loaded any more.
        m_loadedSegment = -1;
        return false;
    }
    quint32 pieceCrc = ~crcUpdate(0xffffffffu, bytes + 4, length + 4);

    if (piece == 0) {
        m_runningSegment = index;
        m_runningNextPiece = 0;
        m_runningChecksum = crcUpdate(0xffffffffu, segment.type.constData(), 4);
    }
    // Only the piece that is next in order extends the running checksum; a repeated or skipped-to
    // piece leaves it alone.
    if (m_runningSegment == index && m_runningNextPiece == piece) {
        m_runningChecksum = crcUpdate(m_runningChecksum, bytes + 8, length);
        ++m_runningNextPiece;
    }
    // The source's checksum can be judged only once all the chunk's data is known, so the last
    // piece carries the verdict: its own checksum is inverted, and so surely wrong, when the
    // stored one differs or cannot be read.
    if (dataAt + length == segment.dataLength) {
        quint32 computed = 0;
        char stored[4];
        const bool known = chunkChecksum(index, &computed);
        if (!known || !m_source->seek(m_start + segment.sourceAt + segment.dataLength) || m_source->read(stored, 4) != 4
            || qFromBigEndian<quint32>(stored) != computed)
            pieceCrc = ~pieceCrc;
    }
    qToBigEndian<quint32>(pieceCrc, bytes + 8 + length);
    m_loadedSegment = index;
    m_loadedPiece = piece;
    return true;
}

bool ChunkSplittingDevice::chunkChecksum(int index, quint32 *checksum)
{
    const Segment &segment = m_segments.at(index);
    const qint64 pieces = (segment.dataLength + m_pieceSize - 1) / m_pieceSize;
    if (m_runningSegment == index && m_runningNextPiece == pieces) {
        *checksum = ~m_runningChecksum;
        return true;
    }
    // Read out of order: the whole chunk once more.
    quint32 crc = crcUpdate(0xffffffffu, segment.type.constData(), 4);
    if (!m_source->seek(m_start + segment.sourceAt))
        return false;
    QByteArray block;
    // Blocks of at most 64 KB keep a huge chunk from being held in memory at once.
    for (qint64 left = segment.dataLength; left > 0;) {
        block = m_source->read(std::min<qint64>(left, 64 * 1024));
        if (block.isEmpty())
            return false;
        crc = crcUpdate(crc, block.constData(), block.size());
        left -= block.size();
    }
    *checksum = ~crc;
    return true;
}
