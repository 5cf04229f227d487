#include "copyright_file.h"

#include <optional>

namespace copyright
{

namespace
{

bool isBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

// The value on a field's first line when `line` opens a field called `name` (field names
// are case-insensitive); nothing for other fields and for continuation lines.
std::optional<QStringView> fieldValue(QStringView line, QLatin1String name)
{
    if (!line.startsWith(name, Qt::CaseInsensitive) ||
        !line.mid(name.size()).startsWith(QLatin1Char(':')))
        return std::nullopt;
    return line.mid(name.size() + 1).trimmed();
}

} // namespace

LoadResult<QStringList> licenseNames(const QString &text)
{
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    auto header = lines.cbegin();
    while (header != lines.cend() && isBlank(*header))
        ++header;
    bool machineReadable = false;
    for (auto line = header; line != lines.cend() && !isBlank(*line); ++line)
        machineReadable = machineReadable || fieldValue(*line, QLatin1String("Format"));
    if (!machineReadable) {
        return LoadResult<QStringList>::failure(
            QStringLiteral("Not a machine-readable copyright file: no \"Format:\" field in "
                           "its first paragraph."));
    }

    QStringList names;
    for (QStringView line : lines) {
        const auto name = fieldValue(line, QLatin1String("License"));
        if (name && !name->isEmpty() && !names.contains(*name))
            names.append(name->toString());
    }
    return LoadResult<QStringList>::success(names);
}

} // namespace copyright
