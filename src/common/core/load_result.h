#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// The outcome of a load that has ended by the time the call returns: the value, or the
// text telling why there is none. The text is what the reader sees after "Error: ", so it
// names what could not be loaded. Work that ends later hands out a LoadResult through a
// QFuture, or reports to views through a PendingResult.
template <typename T> class LoadResult
{
public:
    static LoadResult success(T value)
    {
        LoadResult result;
        result.m_value.emplace(std::move(value));
        return result;
    }

    static LoadResult failure(QString errorText)
    {
        LoadResult result;
        result.m_errorText = std::move(errorText);
        return result;
    }

    bool ok() const { return m_value.has_value(); }

    // The value of a success; asking a failure for it is a programming error.
    const T &value() const &
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    T &&value() &&
    {
        Q_ASSERT(ok());
        return std::move(*m_value);
    }

    // The value of a success, `fallback` for a failure.
    T valueOr(T fallback) const & { return ok() ? *m_value : std::move(fallback); }

    // Empty for a success.
    const QString &errorText() const { return m_errorText; }

private:
    LoadResult() = default;

    std::optional<T> m_value;
    QString m_errorText;
};
