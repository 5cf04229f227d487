#pragma once

#include <QString>
#include <QTextFormat>
#include <memory>
#include <vector>

class QTextDocument;

// The steps that fill one run of rich text, kept instead of the document they make: a
// document is made from them only when the run is shown (or measured), on any thread and
// as often as needed. Recording costs a fraction of filling a document, so a long document
// is ready to show once it is parsed and recorded.
class MarkdownRunScript
{
public:
    enum class Kind {
        SetBlock,      // gives the cursor's block a block and a character format
        InsertBlock,   // a new block with a block and a character format
        BreakBlock,    // a new block in the formats of the last
        SetSpacer,     // gives the cursor's block a block format only
        CollapseBlock, // makes the cursor's empty block next to no height
        InsertText,    // text in a character format
        InsertBox,     // a one-cell table, the cursor in its cell
        LeaveBox,      // the cursor to the block after the table it is in
        OpenTable,     // a table of rows × columns, the cursor in its first cell
        EnterCell,     // the cursor to a cell of the open table, with the cell's formats
        CloseTable,    // the cursor to the block after the open table
    };

    // Formats are kept as plain formats: an empty one costs nothing, where a default table or
    // block format allocates its properties, and a long document records millions of steps.
    struct Step {
        Kind kind;
        QString text = {};
        QTextFormat format = {};     // the block format, or the table format of a table or box
        QTextFormat charFormat = {}; // the character format
        int row = 0;                 // OpenTable: rows; EnterCell: the cell's row
        int column = 0;
    };

    void add(Step step) { m_steps.push_back(std::move(step)); }
    const std::vector<Step> &steps() const { return m_steps; }
    // A step already recorded, for a format that is known only later.
    Step &step(size_t index) { return m_steps[index]; }
    size_t size() const { return m_steps.size(); }

    // A document without margin or undo history, filled by the steps in order.
    std::unique_ptr<QTextDocument> makeDocument() const;

private:
    std::vector<Step> m_steps;
};
