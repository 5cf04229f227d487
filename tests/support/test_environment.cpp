#include <QByteArray>
#include <QtGlobal>

// Compiled into every test executable, so that a test run from a shell or an IDE meets the
// environment it meets under CTest and gives the same verdict. It runs before main(), ahead
// of the application object that reads the platform, the style and the logging rules.
namespace
{

void setUnlessSet(const char *name, const char *value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

const bool environmentSet = [] {
    // Headless unless a platform is asked for, such as xcb to watch a test.
    setUnlessSet("QT_QPA_PLATFORM", "offscreen");
    // The style the application sets for itself in main().
    setUnlessSet("QT_QUICK_CONTROLS_STYLE", "Material");
    // Tests read the application's debug messages, off by default in release builds. The
    // rule comes last so that it holds over an inherited one; other inherited rules stay.
    QByteArray rules = qgetenv("QT_LOGGING_RULES");
    if (!rules.isEmpty())
        rules += ';';
    qputenv("QT_LOGGING_RULES", rules + "tesserine.debug=true");
    return true;
}();

} // namespace
