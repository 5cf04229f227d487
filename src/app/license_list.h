#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The licences of the components the application ships or links, packed at build time
// from their copyright files (":/licenses/index.txt" lists them as "name|origin|file"
// lines, the origin saying what the component is to the application: a library it links,
// a font it carries). Each row holds the copyright file's whole text and the short names
// of the licences it gives, when it is machine-readable.
class LicenseList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { NameRole = Qt::UserRole + 1, OriginRole, TextRole, LicenseNamesRole };

    explicit LicenseList(QObject *parent = nullptr);
    // Reads the index and the texts from `folder` (":/licenses" in the application).
    void load(const QString &folder);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry {
        QString name;
        QString origin;
        QString text;
        QStringList licenseNames;
    };
    QList<Entry> m_entries;
};
