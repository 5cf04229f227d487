#pragma once

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <vector>

class QPainter;

struct RenderedFrame {
    QImage image; // ARGB32, not premultiplied
    int delayMs = 0;
};

// A step of the drawing: the frames after the previous step's last one up to `lastFrame`,
// and the words that tell the learner what the step draws.
struct SceneStep {
    int lastFrame = 0;
    QString caption;
};

// Plays a scene's operation list: every operation is drawn at increasing progress over its
// own number of frames (strokes grow along their length, fills fade in, hatching adds line by
// line) and is then committed to the canvas, so the frames show the picture being built.
class SceneRenderer
{
public:
    SceneRenderer(QSize size, QColor background, bool transparent,
                  QHash<QString, QJsonArray> includes);

    // Returns false and fills error on an unknown operation or malformed field.
    bool run(const QJsonArray &ops, QString *error);

    // Draws the final picture of `ops` with `painter` instead of onto the canvas, and makes
    // no frames: a vector copy of a still picture (the scalable icon). Returns false and
    // fills error on an unknown operation or on clearing, which only a canvas can do.
    bool paint(QPainter &painter, const QJsonArray &ops, QString *error);

    const std::vector<RenderedFrame> &frames() const { return m_frames; }
    // The steps that operations carrying a "step" caption end, in frame order.
    const std::vector<SceneStep> &steps() const { return m_steps; }
    QImage canvas() const;

private:
    bool runOp(const QJsonObject &op);
    bool runStepOp(const QJsonObject &op);
    bool runBlock(const QJsonArray &ops);
    void emitFrames(const QJsonObject &op);
    void paintOp(QPainter &painter, const QJsonObject &op, double t);
    void paintStroke(QPainter &painter, const QJsonObject &op, double t);
    void paintFill(QPainter &painter, const QJsonObject &op, double t);
    void paintSoftened(QPainter &painter, const QJsonObject &op, const QBrush &brush,
                       double opacity);
    void paintHatch(QPainter &painter, const QJsonObject &op, double t);
    void paintText(QPainter &painter, const QJsonObject &op, double t);
    void clearCanvas();
    QImage freshCanvas() const;
    bool fail(const QString &message);

    QSize m_size;
    QColor m_background;
    bool m_transparent;
    QHash<QString, QJsonArray> m_includes;
    QImage m_canvas;
    QTransform m_transform;
    std::vector<RenderedFrame> m_frames;
    std::vector<SceneStep> m_steps;
    QString m_error;
    int m_includeDepth = 0;
    int m_labelsHidden = 0; // inside an include that leaves out labels
};

// The part `area` of `layer` (premultiplied) blurred by a radius that grows from `nearRadius`
// at `from` to `farRadius` at `to`, in the layer's pixels.
QImage variableBlur(const QImage &layer, QRect area, QPointF from, QPointF to, double nearRadius,
                    double farRadius);

// Geometry shared by strokes, fill shapes and clip shapes.
QPainterPath buildPath(const QJsonObject &op, QString *error);
