#pragma once

#include <QString>

// A tutorial-like Markdown document of about `utf8Bytes` bytes: sections of headings,
// paragraphs in Chinese and English with emphasis, links and code, lists, a quote, a code
// block, a small table, a picture and now and then a GIF, numbered so that no two sections
// are the same text.
inline QString syntheticMarkdown(qsizetype utf8Bytes)
{
    const QString section = QStringLiteral(
        "## 第 %1 节：形体与透视\n\n"
        "把复杂的物体拆成**方块**和*圆柱*，再用[两点透视](related:4)把它们放进空间里。"
        "先画大的形体，再画小的细节；每一条线都要有它的理由，画错了就用 `H` 铅笔轻轻改。\n\n"
        "Section %1 draws the box first and the details last. Keep the pencil loose, look at "
        "the *whole* shape before any line, and check the proportions against "
        "[the reference](https://example.com/ref/%1) with a ~~ruler~~ pencil held at arm's "
        "length. A light line is easy to fix; a heavy one is not.\n\n"
        "- **手掌**：一个扁平的方块，靠近手指的一端稍宽；\n"
        "- **手指**：每根三节，每一节都是小圆柱；\n"
        "  - 指根连成一条弧线\n"
        "- [x] 先画结构，再画轮廓\n\n"
        "1. Block in the masses.\n2. Find the centre lines.\n3. Refine the contour.\n\n"
        "> 提示：张开手掌看自己的手背，会发现指根的关节连成一条弧。\n"
        "> Look at the back of your own hand.\n\n"
        "```\nstep %1: box -> cylinders -> contour\n```\n\n"
        "| 部位 | 比例 |\n|:---|---:|\n| 中指 | 约等于手掌 |\n| 拇指 %1 | 到食指中间 |\n\n"
        "![第 %1 步](assets/tutorials/01-lines/grip.png \"Step %1\")\n\n"
        "---\n\n");
    const QString gif =
        QStringLiteral("![动画 %1](assets/tutorials/01-lines/straight-lines.gif)\n\n");
    QString markdown;
    qsizetype bytes = 0;
    for (int number = 1; bytes < utf8Bytes; ++number) {
        QString chunk = section.arg(number);
        if (number % 10 == 0)
            chunk += gif.arg(number);
        bytes += chunk.toUtf8().size();
        markdown += chunk;
    }
    return markdown;
}
