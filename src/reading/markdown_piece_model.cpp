#include "markdown_piece_model.h"

int MarkdownPieceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pieces.size());
}

QVariant MarkdownPieceModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Piece &piece = m_pieces.at(index.row());
    switch (role) {
    case KindRole:
        return int(piece.kind);
    case PathRole:
        return piece.path;
    case BreakAnywhereRole:
        return piece.breakAnywhere;
    case AltRole:
        return piece.alt;
    case PlayerRole:
        return QVariant::fromValue(m_players.value(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> MarkdownPieceModel::roleNames() const
{
    return {{KindRole, "kind"},
            {PathRole, "path"},
            {BreakAnywhereRole, "breakAnywhere"},
            {AltRole, "alt"},
            {PlayerRole, "player"}};
}

void MarkdownPieceModel::setPieces(const QList<Piece> &pieces, const QList<QObject *> &players,
                                   bool forceReset)
{
    if (!forceReset && pieces == m_pieces && players == m_players)
        return;
    beginResetModel();
    m_pieces = pieces;
    m_players = players;
    endResetModel();
}
