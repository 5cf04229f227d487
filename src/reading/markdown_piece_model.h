#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The pieces of a rendered document as the view's column lays them out, one row each, in
// document order. The view picks a delegate by `kind`; text pieces get their rich text from
// the document state, pictures name their asset.
class MarkdownPieceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A Markdown view's pieces come from its state")

public:
    enum Kind { Text, Picture, Gif, Rule };
    Q_ENUM(Kind)

    enum Role { KindRole = Qt::UserRole + 1, PathRole, BreakAnywhereRole, AltRole, PlayerRole };

    struct Piece {
        Kind kind = Text;
        QString path;               // Picture and Gif: the asset
        QString alt;                // Picture and Gif: what it shows, in words
        bool breakAnywhere = false; // Text: wrap anywhere, not only at word boundaries

        friend bool operator==(const Piece &, const Piece &) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Piece> &pieces() const { return m_pieces; }
    // Replaces every piece, and the player of each GIF piece (by piece, null for the
    // others); the views are rebuilt (a model reset) only when `forceReset` is set or the
    // pieces or players differ.
    void setPieces(const QList<Piece> &pieces, const QList<QObject *> &players = {},
                   bool forceReset = false);
    QObject *playerAt(int row) const { return m_players.value(row); }

private:
    QList<Piece> m_pieces;
    QList<QObject *> m_players;
};
