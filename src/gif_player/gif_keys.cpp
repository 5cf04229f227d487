#include "gif_keys.h"

GifKeys::Action GifKeys::actionFor(int key, int modifiers, const QString &text, bool inStudyView)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        const bool ctrlOnly = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
        if (inStudyView && ctrlOnly && key == Qt::Key_C)
            return Copy;
        if (inStudyView && ctrlOnly && key == Qt::Key_S)
            return Save;
        return None;
    }
    switch (key) {
    case Qt::Key_Space:
        return PlayPause;
    case Qt::Key_Left:
    case Qt::Key_Comma:
        return Previous;
    case Qt::Key_Right:
    case Qt::Key_Period:
        return Next;
    case Qt::Key_Home:
        return RangeFirst;
    case Qt::Key_End:
        return RangeLast;
    case Qt::Key_L:
        return Loop;
    case Qt::Key_BracketLeft:
        return RangeStartHere;
    case Qt::Key_BracketRight:
        return RangeEndHere;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F:
        return inStudyView ? None : OpenStudy;
    default:
        break;
    }
    if (!inStudyView)
        return None;
    // Compared by the typed text, so that + and − work from the main keys and the keypad.
    if (text == QLatin1String("+") || text == QLatin1String("="))
        return ZoomIn;
    if (text == QLatin1String("-"))
        return ZoomOut;
    if (key == Qt::Key_0 && !(modifiers & Qt::KeypadModifier))
        return ZoomFit;
    if (key == Qt::Key_1 && !(modifiers & Qt::KeypadModifier))
        return ZoomOneToOne;
    if (key == Qt::Key_O)
        return OnionSkin;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return StartFrameEntry;
    return None;
}
