#pragma once

#include <QString>
#include <optional>
#include <vector>

// A list item's marker: a bullet, number or check box, drawn at the item's list level.
struct ListMarker {
    QString text;
    bool task = false; // a check box
    int listLevel = 0;
};

// The block quotes, lists, items and code boxes that enclose the current block. Entering
// one remembers the list level and quote depth it found, and leaving it gives them back.
// An item's marker waits here until the item's first line, or a line of its own, takes it.
class MarkdownContainerStack
{
public:
    enum class Checkbox { None, Open, Checked };

    // Inside a box the list indentation starts again from the box's edge.
    void enterQuote(bool boxed);
    void enterList(bool ordered, bool tight, int start, char delimiter);
    // Marked by the list's next number or by the bullet of its level, unless it is a task.
    void enterItem(Checkbox checkbox);
    void enterCodeBox();

    // Each leaves the innermost container, which must be of its kind.
    bool exitQuote(); // whether the quote was boxed
    void exitList();
    void exitItem(); // the next item of the list takes the next number
    void exitCodeBox();

    int listLevel() const { return m_listLevel; }
    int quoteDepth() const { return m_quoteDepth; }
    // The innermost container is an item of a tight list: its paragraphs have no gap.
    bool inTightItem() const;

    // The innermost container is the item whose marker is still to be drawn, so the block
    // that starts now is the item's first line.
    bool markerHangsHere() const;
    // The marker still to be drawn, if any; it is drawn once.
    std::optional<ListMarker> takeMarker();

private:
    struct Container {
        enum Kind { Quote, List, Item, CodeBox };
        explicit Container(Kind containerKind) : kind(containerKind) {}
        Kind kind;
        int listLevel = 0;    // as found on entering
        int quoteDepth = 0;   // as found on entering
        bool boxed = false;   // Quote
        bool ordered = false; // List
        bool tight = false;   // List
        int nextNumber = 1;   // List
        char delimiter = '.'; // List
        QString marker;       // Item
        bool task = false;    // Item
    };

    void enter(Container container);
    Container exit(Container::Kind kind);

    std::vector<Container> m_containers;
    int m_listLevel = 0;
    int m_quoteDepth = 0;
    std::optional<size_t> m_pendingItem; // the item whose marker is not drawn yet
};
