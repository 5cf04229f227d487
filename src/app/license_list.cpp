#include "license_list.h"

#include "asset_path.h"
#include "copyright_file.h"

LicenseList::LicenseList(QObject *parent) : QAbstractListModel(parent)
{
    load(QStringLiteral(":/licenses"));
}

void LicenseList::load(const QString &folder)
{
    beginResetModel();
    m_entries.clear();
    // The index names files inside the folder; reading them as a bundle keeps it so.
    const LoadResult<QByteArray> index = readBundleFile(folder, QStringLiteral("index.txt"));
    const QStringList lines = QString::fromUtf8(index.valueOr({}))
                                  .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('|'));
        if (parts.size() != 3)
            continue;
        const LoadResult<QByteArray> text = readBundleFile(folder, parts.at(2));
        const QString body =
            text.ok() ? QString::fromUtf8(text.value()) : QStringLiteral("(licence text missing)");
        m_entries.append(
            Entry{parts.at(0), parts.at(1), body, copyright::licenseNames(body).valueOr({})});
    }
    endResetModel();
}

int LicenseList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LicenseList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case NameRole:
        return entry.name;
    case OriginRole:
        return entry.origin;
    case TextRole:
        return entry.text;
    case LicenseNamesRole:
        return entry.licenseNames;
    default:
        return {};
    }
}

QHash<int, QByteArray> LicenseList::roleNames() const
{
    return {{NameRole, "name"},
            {OriginRole, "origin"},
            {TextRole, "licenseText"},
            {LicenseNamesRole, "licenseNames"}};
}
