#include "course_index.h"

#include "cmark_document.h"
#include "find_text.h"
#include "markdown_renderer.h"

namespace
{

bool endsSentence(QChar c)
{
    switch (c.unicode()) {
    case u'。':
    case u'！':
    case u'？':
    case u'；':
    case u'!':
    case u'?':
    case u';':
    case u'\n':
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList findableTextsOf(const QString &markdown)
{
    const QByteArray utf8 = markdown.toUtf8();
    const CmarkDocument document(utf8);
    // The log is for documents shown; an index writes nothing.
    const MarkdownRendering rendering =
        renderMarkdownBlocks(cmark_node_first_child(document.root()), nullptr,
                             createMarkdownStyleSheet({}), 0, [](const QString &) {});
    QStringList texts;
    texts.reserve(qsizetype(rendering.pieces.size()));
    for (const MarkdownPiece &piece : rendering.pieces) {
        if (piece.kind == MarkdownPiece::Picture)
            texts.append(findableWords(piece.picture.alt));
        else if (piece.script)
            texts.append(findableText(*piece.script));
        else
            texts.append(QString());
    }
    return texts;
}

std::vector<CourseText> buildCourseIndex(const QList<TutorialInfo> &tutorials, const ReadText &read)
{
    std::vector<CourseText> index;
    index.reserve(size_t(tutorials.size()));
    for (const TutorialInfo &tutorial : tutorials) {
        const LoadResult<QString> text = read(tutorial.markdownPath);
        if (!text.ok())
            continue;
        index.push_back({tutorial.title, tutorial.markdownPath, findableTextsOf(text.value())});
    }
    return index;
}

QString sentenceAround(QStringView text, qsizetype at, qsizetype length, qsizetype room)
{
    qsizetype start = at;
    while (start > 0 && !endsSentence(text[start - 1]))
        --start;
    qsizetype end = at + length;
    while (end < text.size() && !endsSentence(text[end]))
        ++end;
    if (end < text.size() && text[end] != QLatin1Char('\n'))
        ++end; // the sentence keeps its full stop
    QString before = text.mid(start, at - start).trimmed().toString();
    QString after = text.mid(at + length, end - at - length).toString();
    const qsizetype side = qMax(qsizetype(8), (room - length) / 2);
    if (before.size() > side)
        before = QStringLiteral("…") + before.right(side);
    if (after.size() > side)
        after = after.left(side) + QStringLiteral("…");
    return (before + text.mid(at, length).toString() + after).trimmed();
}

QList<CourseHit> searchCourse(const std::vector<CourseText> &index, const QString &needle,
                              int sentencesEach)
{
    QList<CourseHit> hits;
    if (needle.isEmpty())
        return hits;
    for (const CourseText &tutorial : index) {
        CourseHit hit{tutorial.title, tutorial.markdownPath, 0, {}};
        for (const QString &piece : tutorial.pieces) {
            qsizetype sentenceEnd = -1; // one entry per sentence, however many matches it has
            for (const qsizetype at : findAll(piece, needle)) {
                const int occurrence = hit.count++;
                if (at < sentenceEnd || hit.sentences.size() >= sentencesEach)
                    continue;
                hit.sentences.append({sentenceAround(piece, at, needle.size()), occurrence});
                sentenceEnd = at + needle.size();
                while (sentenceEnd < piece.size() && !endsSentence(piece[sentenceEnd]))
                    ++sentenceEnd;
            }
        }
        if (hit.count > 0)
            hits.append(hit);
    }
    return hits;
}
