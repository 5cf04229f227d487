#include "my_app_state.h"

#include "asset_bundle.h"
#include "tutorial_catalogue.h"

MyAppState::MyAppState(QObject *parent)
    : QObject(parent), m_loadFuture(TutorialCatalogue::instance()->load(AssetBundle::instance()))
{
    connect(TutorialCatalogue::instance(), &TutorialCatalogue::faultsChanged, this,
            &MyAppState::catalogueNoticeChanged);
}

QString MyAppState::catalogueNotice() const
{
    return TutorialCatalogue::instance()->faultNotice();
}
