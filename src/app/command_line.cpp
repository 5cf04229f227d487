#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace
{

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    Parser() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(
            QStringLiteral("A reader for illustrated drawing tutorials."));
        parser.addPositionalArgument(
            QStringLiteral("tutorial"),
            QStringLiteral("The number of the tutorial to open, as its card on the home page "
                           "shows it (from 1)."),
            QStringLiteral("[tutorial]"));
        // "-platform" is one option of Qt's, not the letters p, l, a, t, f, o, r, m.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    }

    // --help-all (added with --help) would list Qt's options too; ours are all there is
    // to know, so it gets the same help.
    bool asksForHelp() const
    {
        return parser.isSet(help) || parser.isSet(QStringLiteral("help-all"));
    }
};

} // namespace

bool CommandLine::needsNoWindow(const QStringList &arguments)
{
    Parser p;
    const bool everyOptionKnown = p.parser.parse(arguments);
    if (p.asksForHelp() || p.parser.isSet(p.version))
        return true;
    return everyOptionKnown && parse(arguments).action() == Action::Fail;
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine result;
    result.m_program = QFileInfo(arguments.value(0, QStringLiteral("tesserine"))).fileName();
    Parser p;
    const bool understood = p.parser.parse(arguments);
    if (p.asksForHelp()) {
        result.m_action = Action::PrintHelp;
        result.m_text = p.parser.helpText();
        return result;
    }
    if (p.parser.isSet(p.version)) {
        result.m_action = Action::PrintVersion;
        result.m_text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                        QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return result;
    }
    result.m_action = Action::Fail;
    if (!understood) {
        result.m_text = p.parser.errorText();
        return result;
    }
    const QStringList positional = p.parser.positionalArguments();
    if (positional.size() > 1) {
        result.m_text = QStringLiteral("Give at most one tutorial number, not %1: %2.")
                            .arg(positional.size())
                            .arg(positional.join(QLatin1Char(' ')));
        return result;
    }
    if (positional.size() == 1) {
        bool isNumber = false;
        const int number = positional.constFirst().toInt(&isNumber);
        if (!isNumber || number < 1) {
            result.m_text =
                QStringLiteral("\"%1\" is not a tutorial number: tutorials are numbered from 1.")
                    .arg(positional.constFirst());
            return result;
        }
        result.m_tutorialNumber = number;
    }
    result.m_action = Action::OpenWindow;
    return result;
}

CommandLine CommandLine::rejected(const QString &reason) const
{
    CommandLine result = *this;
    result.m_action = Action::Fail;
    result.m_text = reason;
    return result;
}

int CommandLine::report() const
{
    switch (m_action) {
    case Action::PrintHelp:
    case Action::PrintVersion:
        std::fputs(qPrintable(m_text), stdout);
        return 0;
    case Action::Fail:
        std::fprintf(stderr, "%s: %s\n", qPrintable(m_program), qPrintable(m_text));
        std::fputs("Run with --help to see what is accepted.\n", stderr);
        return 2;
    case Action::OpenWindow:
        break;
    }
    return 0;
}
