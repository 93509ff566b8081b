#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QVector>

/// A read-only view of a chunked PNG-family stream (MNG) in which every image-data chunk longer than
/// `pieceSize` bytes is cut into chunks of at most that size, each with its own checksum. Image data cut so
/// means the same to a reader, which then comes back to the device after each piece: a reader that takes a
/// whole chunk at a time and decodes it without a further read can be stopped through the device below within
/// one piece instead of one chunk. A piece of a chunk whose own checksum is wrong carries a wrong checksum too.
///
/// Everything after a chunk that runs past the end of the source is passed on as it is.
class ChunkSplittingDevice : public QIODevice {
    Q_OBJECT
public:
    /// `source` must be open for reading, able to seek, and outlive this device; it is read from its current
    /// position.
    ChunkSplittingDevice(QIODevice *source, qint64 pieceSize, QObject *parent = nullptr);

    bool isSequential() const override;
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    /// A stretch of the view: the source's bytes as they are, or one chunk cut into pieces.
    struct Segment {
        qint64 at = 0;
        qint64 length = 0;
        qint64 sourceAt = 0;
        /// The cut chunk's data length; -1 for bytes passed on as they are.
        qint64 dataLength = -1;
        QByteArray type;
    };

    void addCopy(qint64 sourceAt, qint64 length);
    /// Puts piece `piece` of `segment` into the piece buffer.
    bool loadPiece(int segment, qint64 piece);
    /// The checksum of the whole chunk of `segment`, type and data, from the pieces read in order so far or
    /// else from the source.
    bool chunkChecksum(int segment, quint32 *checksum);

    QIODevice *m_source;
    const qint64 m_start;
    const qint64 m_pieceSize;
    QVector<Segment> m_segments;
    qint64 m_size = 0;

    int m_loadedSegment = -1;
    qint64 m_loadedPiece = -1;
    QByteArray m_pieceBytes;

    // The checksum of the chunk being read in order, piece by piece.
    int m_runningSegment = -1;
    qint64 m_runningNextPiece = 0;
    quint32 m_runningChecksum = 0;
};
