#pragma once

#include <QAbstractItemModel>
#include <QtQml/qqml.h>

// Describes Qt's model base class to the QML tooling. Qt 6.4 leaves QAbstractItemModel out
// of the type descriptions of the modules this one depends on, so without this the QML
// linter cannot resolve this module's list models.
struct ForeignAbstractItemModel {
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};
