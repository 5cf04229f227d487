#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "asset_bundle.h"
#include "tutorial_catalogue.h"

// A fresh bundle in a temporary folder holding `catalogue` as the catalogue asset (no
// catalogue at all when it is null), and an empty catalogue for the next load, put in
// place of the application's for as long as the fixture holds it.
struct CatalogueFixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AssetBundle> bundle;
    std::unique_ptr<TutorialCatalogue> catalogue;

    ~CatalogueFixture() { TutorialCatalogue::setInstance(nullptr); }

    void reset(const QByteArray &catalogueBytes)
    {
        catalogue.reset(new TutorialCatalogue);
        TutorialCatalogue::setInstance(catalogue.get());
        bundle.reset();
        dir.reset(new QTemporaryDir);
        if (!catalogueBytes.isNull()) {
            QDir(dir->path()).mkpath(QStringLiteral("assets/tutorials"));
            QFile file(dir->filePath(QStringLiteral("assets/tutorials/tlist.json")));
            file.open(QIODevice::WriteOnly);
            file.write(catalogueBytes);
        }
        bundle.reset(new AssetBundle(dir->path()));
    }
};
