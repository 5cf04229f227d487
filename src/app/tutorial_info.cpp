#include "tutorial_info.h"

#include "tutorial_catalogue.h"

const QList<TutorialInfo> &tuts()
{
    return TutorialCatalogue::instance()->entries();
}
