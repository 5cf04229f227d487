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
    const bool shift = modifiers & Qt::ShiftModifier;
    // Shift with an arrow pans a picture larger than the view; ↑ and ↓ pan without it, as
    // nothing else uses them there.
    if (inStudyView) {
        switch (key) {
        case Qt::Key_Up:
            return PanUp;
        case Qt::Key_Down:
            return PanDown;
        case Qt::Key_Left:
            if (shift)
                return PanLeft;
            break;
        case Qt::Key_Right:
            if (shift)
                return PanRight;
            break;
        default:
            break;
        }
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
    case Qt::Key_A:
        return RangeStartHere;
    case Qt::Key_B:
        return RangeEndHere;
    case Qt::Key_BracketLeft:
        return Slower;
    case Qt::Key_BracketRight:
        return Faster;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return inStudyView ? None : OpenStudy;
    case Qt::Key_F:
        return inStudyView ? ZoomFit : OpenStudy;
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
    if (key == Qt::Key_Z)
        return ZoomOneToOne;
    if (key == Qt::Key_O)
        return OnionSkin;
    switch (key) {
    case Qt::Key_PageUp:
        return PreviousStep;
    case Qt::Key_PageDown:
        return NextStep;
    case Qt::Key_R:
        return LoopStep;
    case Qt::Key_P:
        return PlayStep;
    case Qt::Key_D:
        return DrawAlong;
    default:
        break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return StartFrameEntry;
    return None;
}

QString GifKeys::keyName(Action action)
{
    switch (action) {
    case PlayPause:
        return QStringLiteral("空格");
    case Previous:
        return QStringLiteral("←");
    case Next:
        return QStringLiteral("→");
    case RangeFirst:
        return QStringLiteral("Home");
    case RangeLast:
        return QStringLiteral("End");
    case Loop:
        return QStringLiteral("L");
    case RangeStartHere:
        return QStringLiteral("A");
    case RangeEndHere:
        return QStringLiteral("B");
    case OpenStudy:
        return QStringLiteral("Enter");
    case ZoomIn:
        return QStringLiteral("+");
    case ZoomOut:
        return QStringLiteral("-");
    case ZoomFit:
        return QStringLiteral("F");
    case ZoomOneToOne:
        return QStringLiteral("Z");
    case OnionSkin:
        return QStringLiteral("O");
    case StartFrameEntry:
        return QStringLiteral("0–9");
    case Copy:
        return QStringLiteral("Ctrl+C");
    case Save:
        return QStringLiteral("Ctrl+S");
    case Slower:
        return QStringLiteral("[");
    case Faster:
        return QStringLiteral("]");
    case PanLeft:
    case PanRight:
    case PanUp:
    case PanDown:
        return QStringLiteral("Shift+方向键");
    case PreviousStep:
        return QStringLiteral("PgUp");
    case NextStep:
        return QStringLiteral("PgDn");
    case LoopStep:
        return QStringLiteral("R");
    case PlayStep:
        return QStringLiteral("P");
    case DrawAlong:
        return QStringLiteral("D");
    case None:
        break;
    }
    return {};
}

QVariantList GifKeys::shortcutRows()
{
    QVariantList rows;
    const auto add = [&rows](const QVariantList &from, qsizetype first, const QString &where) {
        for (qsizetype i = first; i < from.size(); ++i) {
            const QStringList row = from.at(i).toStringList();
            rows.append(QStringList{where + row.at(0), row.at(1)});
        }
    };
    const QVariantList card = helpRows(false);
    add(card, 0, QStringLiteral("GIF 卡片 "));
    // The rows the two share come first in both lists.
    add(helpRows(true), card.size() - 1, QStringLiteral("研习视图 "));
    return rows;
}

QVariantList GifKeys::helpRows(bool inStudyView)
{
    const auto row = [](const char *keys, const char *what) {
        return QVariant(QStringList{QString::fromUtf8(keys), QString::fromUtf8(what)});
    };
    QVariantList rows{
        row("空格", "播放 / 暂停"),
        row("← → 或 , .", "上一帧 / 下一帧"),
        row("Home / End", "范围的第一帧 / 最后一帧"),
        row("L", "循环"),
        row("A / B", "把当前帧设为范围的开始 / 结束"),
        row("[ / ]", "慢一档 / 快一档"),
    };
    if (!inStudyView) {
        rows.append(row("Enter / F", "打开研习视图"));
        return rows;
    }
    rows.append({
        row("0–9，Enter", "输入帧号并跳转；Backspace 删除，Esc 取消"),
        row("+ / -", "放大 / 缩小"),
        row("F / Z", "适合窗口 / 原始大小 1:1"),
        row("↑ ↓，Shift+← →", "移动放大的图像"),
        row("O", "洋葱皮：突出本帧新增的笔画"),
        row("PgUp / PgDn", "上一步 / 下一步"),
        row("R / P", "循环本步 / 把本步播放一次"),
        row("D", "跟画：每一步画完时停下，按空格继续"),
        row("Ctrl+C / Ctrl+S", "复制当前帧 / 保存为 PNG"),
        row("F1", "显示本窗口"),
        row("Esc", "取消输入或提示；再按关闭研习视图"),
    });
    return rows;
}
