#include "gif_reader.h"

#include "gif_errors.h"

#include <cstring>

int GifReader::readFromMemory(GifFileType *gif, GifByteType *buffer, int length)
{
    auto *reader = static_cast<GifReader *>(gif->UserData);
    const qsizetype count = qMin<qsizetype>(length, reader->m_bytes.size() - reader->m_position);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, reader->m_bytes.constData() + reader->m_position, size_t(count));
    reader->m_position += count;
    return int(count);
}

namespace
{

QString framePart(int frameNumber, const char *part)
{
    // Frames are counted from 1 for readers.
    return QStringLiteral("frame %1's %2").arg(frameNumber + 1).arg(QLatin1String(part));
}

} // namespace

GifReader::GifReader(const QByteArray &bytes) : m_bytes(bytes)
{
    m_errorText = gifHeaderErrorText(bytes);
    if (failed())
        return;
    int error = D_GIF_SUCCEEDED;
    m_gif = DGifOpen(this, readFromMemory, &error);
    if (!m_gif)
        m_errorText = gifLibErrorText(error, QStringLiteral("its screen description"));
    else if (m_gif->SWidth <= 0 || m_gif->SHeight <= 0)
        failWith(gifErrorText(GifProblem::Damaged, QStringLiteral("Its screen is %1 x %2 pixels.")
                                                       .arg(m_gif->SWidth)
                                                       .arg(m_gif->SHeight)));
}

GifReader::~GifReader()
{
    if (m_gif) {
        int error = 0;
        DGifCloseFile(m_gif, &error);
    }
}

bool GifReader::fail(const QString &where)
{
    m_errorText = gifLibErrorText(m_gif->Error, where);
    return false;
}

bool GifReader::failWith(const QString &errorText)
{
    m_errorText = errorText;
    return false;
}

bool GifReader::nextRecord(GifRecordType *type)
{
    if (m_position >= m_bytes.size()) {
        *type = TERMINATE_RECORD_TYPE;
        return true;
    }
    return DGifGetRecordType(m_gif, type) == GIF_OK || fail(QStringLiteral("a block's type"));
}

bool GifReader::readExtension(GraphicsControlBlock *control, GifComment *comment,
                              qsizetype keepBytes)
{
    const QString where = QStringLiteral("an extension block");
    int code = 0;
    GifByteType *block = nullptr;
    if (DGifGetExtension(m_gif, &code, &block) == GIF_ERROR)
        return fail(where);
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        DGifExtensionToGCB(block[0], block + 1, control);
    const bool keep = comment && code == COMMENT_EXT_FUNC_CODE;
    if (keep) {
        comment->text.clear();
        comment->cut = false;
    }
    while (block) {
        // giflib hands each sub-block with its length in its first byte. Only the first
        // bytes are kept, however long the comment is.
        if (keep) {
            const qsizetype room = keepBytes - comment->text.size();
            const qsizetype length = block[0];
            comment->text.append(reinterpret_cast<const char *>(block + 1), qMin(room, length));
            comment->cut = comment->cut || length > room;
        }
        if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR)
            return fail(where);
    }
    return true;
}

bool GifReader::readImageDesc(int frameNumber)
{
    // DGifGetImageDesc() would also append a record of the frame (and a copy of its local
    // colour table) to the file's list of saved images, which grows with every frame for as
    // long as the file is open and is never read here: the header alone is what it reads.
    if (DGifGetImageHeader(m_gif) == GIF_ERROR)
        return fail(framePart(frameNumber, "description"));
    const GifImageDesc &desc = m_gif->Image;
    const qint64 pixels = qint64(desc.Width) * desc.Height;
    const qint64 dataBytes = pixelDataBytes();
    if (pixels > maxPixelsFromData(dataBytes)) {
        return failWith(gifErrorText(GifProblem::Damaged,
                                     QStringLiteral("Frame %1 claims %2 x %3 pixels, more than its "
                                                    "%4 bytes of pixel data can hold.")
                                         .arg(frameNumber + 1)
                                         .arg(desc.Width)
                                         .arg(desc.Height)
                                         .arg(dataBytes)));
    }
    return true;
}

bool GifReader::skipImageData(int frameNumber)
{
    const QString where = framePart(frameNumber, "pixel data");
    int codeSize = 0;
    GifByteType *block = nullptr;
    if (DGifGetCode(m_gif, &codeSize, &block) == GIF_ERROR)
        return fail(where);
    while (block) {
        if (DGifGetCodeNext(m_gif, &block) == GIF_ERROR)
            return fail(where);
    }
    return true;
}

bool GifReader::readPixelLine(int frameNumber, GifPixelType *line)
{
    return DGifGetLine(m_gif, line, m_gif->Image.Width) == GIF_OK ||
           fail(framePart(frameNumber, "pixel data"));
}

qint64 GifReader::pixelDataBytes() const
{
    qint64 total = 0;
    qsizetype at = m_position;
    while (at < m_bytes.size()) {
        const auto length = uchar(m_bytes.at(at));
        if (length == 0)
            break;
        const qsizetype available = qMin<qsizetype>(length, m_bytes.size() - at - 1);
        total += available;
        at += 1 + length;
    }
    return total;
}

qint64 maxPixelsFromData(qint64 dataBytes)
{
    constexpr qint64 longestString = 4096;
    constexpr qint64 shortestCodeBits = 3;
    return longestString * (dataBytes * 8 / shortestCodeBits + 1);
}
