#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <utility>

class MarkdownRunScript;

// How wide a piece of the document would be unwrapped: the width its view asks for, before
// the column narrows it to the frame. The column is never wider than its window, so a piece
// is measured only until it reaches `cap`: past that any larger answer means the same, and
// a long paragraph costs the measure of its first window-wide line, not a layout.

// A run of rich text: its ideal width when no line reaches `cap` (then its document is made
// and laid out unwrapped, which only short text gets to), else at least `cap`. A run whose
// lines, measured without a layout, are far narrower than `within` (the widest piece so far)
// is not laid out either: then the answer is only known to be at most `within`. A long list
// is hundreds of runs of short lines, and laying each out cost half of its build.
qreal naturalTextWidth(const MarkdownRunScript &script, qreal cap, qreal within = 0);

// The sizes of pictures, read from their files' headers once per path, in the asset bundle
// at `bundleRoot`. Past `maxFiles` paths no more files are read: the sizes of pictures seen
// that late in a document matter to no one.
class PictureSizes
{
public:
    explicit PictureSizes(QString bundleRoot, qsizetype maxFiles = 1024)
        : m_bundleRoot(std::move(bundleRoot)), m_maxFiles(maxFiles)
    {
    }

    // The picture's size in pixels; empty when it cannot be read.
    QSize sizeOf(const QString &assetPath);
    // The picture's width with its one-pixel frame on each side; 0 when it cannot be read.
    qreal widthOf(const QString &assetPath);

private:
    QString m_bundleRoot;
    qsizetype m_maxFiles;
    QHash<QString, QSize> m_sizes;
};
