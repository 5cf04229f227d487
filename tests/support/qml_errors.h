#pragma once

#include <QRegularExpression>
#include <QTest>

// For the init() of every test that builds QML views: any warning fails the test that
// caused it (a binding loop, a TypeError, a QML type that failed to load, a missing
// property), unless the test says it expects that one with QTest::ignoreMessage, which
// takes precedence.
inline void failOnWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}
