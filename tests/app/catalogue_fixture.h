#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "asset_bundle.h"
#include "tutorial_info.h"

// A fresh bundle in a temporary folder holding `catalogue` as the catalogue asset (no
// catalogue at all when it is null), with tuts() emptied for the next load.
struct CatalogueFixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AssetBundle> bundle;

    void reset(const QByteArray &catalogue)
    {
        tuts().clear();
        bundle.reset();
        dir.reset(new QTemporaryDir);
        if (!catalogue.isNull()) {
            QDir(dir->path()).mkpath(QStringLiteral("assets/tutorials"));
            QFile file(dir->filePath(QStringLiteral("assets/tutorials/tlist.json")));
            file.open(QIODevice::WriteOnly);
            file.write(catalogue);
        }
        bundle.reset(new AssetBundle(dir->path()));
    }
};
