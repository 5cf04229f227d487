#pragma once

#include <QMessageLogContext>
#include <QStringList>

#include <functional>

// Collects the messages written while it lives, instead of printing them; the previous
// handler comes back when it goes. Captures do not nest. A filter, when given, chooses the
// messages kept by type and category.
class MessageCapture
{
public:
    using Filter = std::function<bool(QtMsgType type, const char *category)>;

    explicit MessageCapture(Filter filter = {})
    {
        state().messages.clear();
        state().filter = std::move(filter);
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        state().filter = {};
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList messages() const { return state().messages; }
    void clear() { state().messages.clear(); }

    // A filter for the debug messages of one logging category.
    static Filter debugOf(const char *category)
    {
        return [category](QtMsgType type, const char *messageCategory) {
            return type == QtDebugMsg && messageCategory && qstrcmp(messageCategory, category) == 0;
        };
    }

private:
    struct State {
        QStringList messages;
        Filter filter;
    };
    static State &state()
    {
        static State shared;
        return shared;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (!state().filter || state().filter(type, context.category))
            state().messages << message;
    }

    QtMessageHandler m_previous = nullptr;
};
