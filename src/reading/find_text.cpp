#include "find_text.h"

#include "markdown_run_script.h"

#include <QTextBlock>
#include <QTextDocument>

namespace
{

// A block's text as it is searched: no-break spaces read as spaces, as QTextDocument::find
// reads them.
void appendSearchable(QString &text, QStringView piece)
{
    const qsizetype from = text.size();
    text += piece;
    for (qsizetype k = from; k < text.size(); ++k) {
        QChar &c = text[k];
        if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n'); // the document makes a new block of each
    }
}

bool startsBlock(MarkdownRunScript::Kind kind)
{
    using Kind = MarkdownRunScript::Kind;
    switch (kind) {
    case Kind::InsertBlock:
    case Kind::BreakBlock:
    case Kind::InsertBox:
    case Kind::LeaveBox:
    case Kind::OpenTable:
    case Kind::EnterCell:
    case Kind::CloseTable:
        return true;
    case Kind::SetBlock:
    case Kind::SetSpacer:
    case Kind::CollapseBlock:
    case Kind::InsertText:
        break;
    }
    return false;
}

} // namespace

QString findableText(const MarkdownRunScript &script)
{
    QString text;
    for (const MarkdownRunScript::Step &step : script.steps()) {
        if (step.kind == MarkdownRunScript::Kind::InsertText)
            appendSearchable(text, step.text);
        else if (startsBlock(step.kind))
            text += QLatin1Char('\n');
    }
    return text;
}

QString findableWords(const QString &words)
{
    QString text;
    appendSearchable(text, words);
    return text;
}

QString findNeedle(const QString &typed)
{
    QString needle;
    appendSearchable(needle, typed);
    const qsizetype end = needle.indexOf(QLatin1Char('\n'));
    return end < 0 ? needle : needle.left(end);
}

QList<qsizetype> findAll(QStringView text, QStringView needle)
{
    QList<qsizetype> found;
    if (needle.isEmpty())
        return found;
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
        found.append(at);
    return found;
}

qsizetype countAll(QStringView text, QStringView needle)
{
    if (needle.isEmpty())
        return 0;
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
        ++count;
    return count;
}

QList<int> findInDocument(const QTextDocument &document, const QString &needle)
{
    QList<int> found;
    if (needle.isEmpty())
        return found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        appendSearchable(text, block.text());
        for (const qsizetype at : findAll(text, needle))
            found.append(block.position() + int(at));
    }
    return found;
}

QList<FoundHeading> headingsOf(const MarkdownRunScript &script)
{
    using Kind = MarkdownRunScript::Kind;
    QList<FoundHeading> headings;
    int level = 0;
    QString text;
    const auto endBlock = [&] {
        if (level > 0 && !text.trimmed().isEmpty())
            headings.append({level, text.trimmed()});
        text.clear();
    };
    for (const MarkdownRunScript::Step &step : script.steps()) {
        switch (step.kind) {
        case Kind::InsertText:
            appendSearchable(text, step.text);
            break;
        case Kind::SetBlock:
        case Kind::SetSpacer:
            level = step.format.toBlockFormat().headingLevel();
            break;
        case Kind::InsertBlock:
        case Kind::EnterCell:
            endBlock();
            level = step.format.toBlockFormat().headingLevel();
            break;
        case Kind::BreakBlock:
            endBlock(); // the new block keeps the last one's formats
            break;
        case Kind::InsertBox:
        case Kind::LeaveBox:
        case Kind::OpenTable:
        case Kind::CloseTable:
            endBlock();
            level = 0;
            break;
        case Kind::CollapseBlock:
            break;
        }
    }
    endBlock();
    return headings;
}
