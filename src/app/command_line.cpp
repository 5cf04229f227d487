#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace
{

// The options QGuiApplication takes out of the arguments itself (its documented list, with
// the X11 platform's). They are known here so that, before any application object exists,
// an option that is neither ours nor Qt's is told apart from one of Qt's, and so that
// --help-all can list them.
struct QtOption {
    const char *name;
    const char *valueName; // nullptr: the option takes no value
    const char *description;
};
constexpr QtOption qtOptions[] = {
    {"platform", "name[:options]", "The platform plugin to use (xcb, wayland, offscreen...)."},
    {"platformpluginpath", "path", "A folder to look for platform plugins in."},
    {"platformtheme", "name", "The platform theme to use."},
    {"plugin", "plugin", "An additional plugin to load (for example an input device's)."},
    {"qmljsdebugger", "value", "Starts the QML debugger with these settings."},
    {"qwindowgeometry", "geometry", "The first window's geometry (X11 syntax)."},
    {"qwindowicon", "icon", "The window's icon."},
    {"qwindowtitle", "title", "The first window's title."},
    {"reverse", nullptr, "Lays the user interface out from right to left."},
    {"session", "session", "Restores the application from an earlier session."},
    {"display", "display", "The X server display to use (X11)."},
    {"geometry", "geometry", "The first window's geometry (X11)."},
    {"name", "name", "The application's resource name (X11)."},
    {"title", "title", "The first window's title (X11)."},
    {"visual", "visual", "The X visual to use (X11)."},
    {"ncols", "count", "The number of colours of an 8-bit display (X11)."},
    {"cmap", nullptr, "Uses a private colour map on an 8-bit display (X11)."},
    {"nograb", nullptr, "Never grabs the mouse or the keyboard."},
    {"dograb", nullptr, "Grabs the mouse and the keyboard even under a debugger."},
};

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    // `withQtOptions`: Qt's own options are accepted as well, for the arguments as they are
    // before QGuiApplication has taken them out, and for --help-all.
    explicit Parser(bool withQtOptions = false)
        : help(parser.addHelpOption()), version(parser.addVersionOption())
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
        if (withQtOptions) {
            for (const QtOption &option : qtOptions) {
                parser.addOption(QCommandLineOption(
                    QString::fromLatin1(option.name), QString::fromLatin1(option.description),
                    option.valueName ? QString::fromLatin1(option.valueName) : QString()));
            }
        }
    }

    bool asksForHelp() const { return parser.isSet(help); }
    bool asksForAllHelp() const { return parser.isSet(QStringLiteral("help-all")); }
};

} // namespace

bool CommandLine::needsNoWindow(const QStringList &arguments)
{
    // Help, the version, an option that is neither ours nor Qt's and a malformed number
    // are all answered on the terminal.
    return parseWith(arguments, true).action() != Action::OpenWindow;
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    return parseWith(arguments, false);
}

CommandLine CommandLine::parseWith(const QStringList &arguments, bool withQtOptions)
{
    CommandLine result;
    result.m_program = QFileInfo(arguments.value(0, QStringLiteral("tesserine"))).fileName();
    Parser p(withQtOptions);
    const bool understood = p.parser.parse(arguments);
    if (p.asksForAllHelp()) {
        result.m_action = Action::PrintHelp;
        result.m_text = Parser(true).parser.helpText();
        return result;
    }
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
