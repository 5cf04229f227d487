#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: the help, the version, or the window, optionally opened
// on one tutorial ("tesserine 6"). Only the number's form is checked here; whether the
// catalogue has that tutorial is known once it has loaded (StartTutorial).
class CommandLine
{
public:
    enum class Action { OpenWindow, PrintHelp, PrintVersion, Fail };

    // `arguments` as QCoreApplication::arguments() gives them, the program first.
    static CommandLine parse(const QStringList &arguments);

    // Whether the arguments can be answered without a window, and so without a display:
    // --help, --help-all, --version, an unknown option or a malformed tutorial number. Asked
    // before any application object exists, when Qt's own options (such as "-platform
    // offscreen") are still among the arguments: they are known here, so that they are
    // neither taken for an error nor for a tutorial number.
    static bool needsNoWindow(const QStringList &arguments);

    Action action() const { return m_action; }
    // The tutorial to open, counted from 1 as the home page numbers them; 0 for none.
    int tutorialNumber() const { return m_tutorialNumber; }
    // The help or version text (for standard output), or the error (for standard error).
    QString text() const { return m_text; }

    // The same command line, found wanting for `reason` once more is known (a tutorial
    // number the catalogue does not have).
    CommandLine rejected(const QString &reason) const;

    // Prints the text where it belongs and returns the process's exit code: 0 after the
    // help or the version, 2 after an error.
    int report() const;

private:
    static CommandLine parseWith(const QStringList &arguments, bool withQtOptions);

    QString m_program; // as it was run, for the error's prefix
    Action m_action = Action::OpenWindow;
    int m_tutorialNumber = 0;
    QString m_text;
};
