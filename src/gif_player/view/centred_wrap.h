#pragma once

#include <QQuickItem>

// Lays its visible children out in reading order on lines as wide as the item, wrapping
// to a new line when the next child does not fit. Every line is centred, and every child
// is vertically centred on its line (Flow cannot centre the lines after the first).
// The implicit size is that of all children on one line.
class CentredWrap : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    /// Gap between neighbours on a line.
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit CentredWrap(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

    // Positions of the children for a given width: one rectangle per visible child.
    static QList<QRectF> layout(const QList<QSizeF> &sizes, qreal width, qreal spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    qreal m_spacing = 0;
};
