#include "markdown_run_script.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <vector>

std::unique_ptr<QTextDocument> MarkdownRunScript::makeDocument() const
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    // One edit for all the steps: the document takes each insertion outside an edit as a
    // change of its own and itemizes the block anew, which made a paragraph of thousands of
    // links cost the square of their number.
    QTextCursor edit(document.get());
    edit.beginEditBlock();
    QTextTable *table = nullptr;
    // The boxes the cursor is in, innermost last. Inside the edit a cursor knows no table it
    // is in (QTextCursor::currentTable() is null), so the boxes are kept here.
    std::vector<QTextTable *> boxes;
    for (const Step &step : m_steps) {
        switch (step.kind) {
        case Kind::SetBlock:
            cursor.setBlockFormat(step.format.toBlockFormat());
            cursor.setBlockCharFormat(step.charFormat.toCharFormat());
            break;
        case Kind::InsertBlock:
            cursor.insertBlock(step.format.toBlockFormat(), step.charFormat.toCharFormat());
            break;
        case Kind::BreakBlock:
            cursor.insertBlock();
            break;
        case Kind::SetSpacer:
            cursor.setBlockFormat(step.format.toBlockFormat());
            break;
        case Kind::CollapseBlock: {
            QTextBlockFormat collapsed;
            collapsed.setLineHeight(1, QTextBlockFormat::FixedHeight);
            QTextCharFormat tiny;
            tiny.setFontPointSize(1);
            cursor.setBlockFormat(collapsed);
            cursor.setBlockCharFormat(tiny);
            break;
        }
        case Kind::InsertText:
            cursor.insertText(step.text, step.charFormat.toCharFormat());
            break;
        case Kind::InsertBox:
            boxes.push_back(cursor.insertTable(1, 1, step.format.toTableFormat()));
            break;
        case Kind::LeaveBox:
            if (!boxes.empty()) {
                cursor.setPosition(boxes.back()->lastPosition() + 1);
                boxes.pop_back();
            }
            break;
        case Kind::OpenTable:
            table = cursor.insertTable(step.row, step.column, step.format.toTableFormat());
            break;
        case Kind::EnterCell:
            if (!table)
                break;
            cursor = table->cellAt(step.row, step.column).firstCursorPosition();
            cursor.setBlockFormat(step.format.toBlockFormat());
            cursor.setBlockCharFormat(step.charFormat.toCharFormat());
            break;
        case Kind::CloseTable:
            if (table)
                cursor.setPosition(table->lastPosition() + 1);
            table = nullptr;
            break;
        }
    }
    edit.endEditBlock();
    return document;
}
