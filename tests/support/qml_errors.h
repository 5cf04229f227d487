#pragma once

#include <QRegularExpression>
#include <QTest>

// For the init() of every test that builds QML views: a binding loop, or a JavaScript
// TypeError or ReferenceError in a binding or handler, fails the test that caused it.
inline void failOnQmlErrors()
{
    for (const char *pattern : {"Binding loop detected", "TypeError", "ReferenceError"})
        QTest::failOnWarning(QRegularExpression(QString::fromLatin1(pattern)));
}
