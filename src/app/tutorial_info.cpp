#include "tutorial_info.h"

QList<TutorialInfo> &tuts()
{
    static QList<TutorialInfo> list;
    return list;
}
