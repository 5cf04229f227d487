#include "scene_renderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kDefaultGrowDelayMs = 80;
constexpr int kDefaultHoldMs = 400;
const QString kFontFamily = QStringLiteral("Noto Sans CJK SC");

struct StrokeStyle {
    QColor color;
    double width;
};

// The house colours of every demonstration: construction in light blue, the drawing in
// graphite, hatching in mid grey, notes in orange.
StrokeStyle namedStyle(const QString &name, QColor background)
{
    if (name == u"construction")
        return {QColor(0x4A, 0x90, 0xD9), 1.3};
    if (name == u"hatch")
        return {QColor(0x8C, 0x8C, 0x8C), 1.0};
    if (name == u"note")
        return {QColor(0xE6, 0x7E, 0x22), 2.2};
    if (name == u"ghost")
        return {QColor(0x33, 0x33, 0x33, 70), 1.4};
    if (name == u"paper")
        return {background.alpha() == 0 ? QColor(0xFA, 0xF8, 0xF2) : background, 5.0};
    return {QColor(0x33, 0x33, 0x33), 2.4}; // "drawing"
}

// Labels take a darker shade of their style's colour: the light blue and the orange read well
// as lines but fall short of a 4.5 : 1 contrast as text on the paper.
QColor labelColor(const QString &name, QColor background)
{
    if (name == u"construction")
        return QColor(0x2A, 0x6C, 0xB5);
    if (name == u"note")
        return QColor(0xA8, 0x4F, 0x0C);
    if (name == u"hatch" || name == u"ghost")
        return QColor(0x5A, 0x5A, 0x5A);
    return namedStyle(name, background).color;
}

// A label's leader: an orange line, or a small orange dot at its end, beside a text.
bool isLeader(const QJsonObject &item)
{
    if (item.value(u"style").toString() != u"note")
        return false;
    const QString kind = item.value(u"op").toString();
    return kind == u"line" || (kind == u"dot" && item.value(u"r").toDouble(4) < 4.5);
}

QPointF pointAt(const QJsonArray &a, int i)
{
    return QPointF(a.at(2 * i).toDouble(), a.at(2 * i + 1).toDouble());
}

QColor colorOf(const QJsonValue &v, QColor fallback)
{
    if (!v.isString())
        return fallback;
    QColor c = QColor::fromString(v.toString());
    return c.isValid() ? c : fallback;
}

// Catmull-Rom spline through the points, written as cubic Bézier segments.
void addSmooth(QPainterPath &path, const std::vector<QPointF> &pts, bool closed)
{
    const int n = int(pts.size());
    auto at = [&](int i) {
        if (closed)
            return pts[((i % n) + n) % n];
        return pts[std::clamp(i, 0, n - 1)];
    };
    path.moveTo(pts[0]);
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    if (closed)
        path.closeSubpath();
}

void addArrowHead(QPainterPath &path, QPointF tip, QPointF from, double size)
{
    QLineF back(tip, from);
    if (back.length() < 1e-6)
        return;
    QLineF a = back;
    a.setLength(size);
    a.setAngle(back.angle() + 25);
    QLineF b = back;
    b.setLength(size);
    b.setAngle(back.angle() - 25);
    path.moveTo(a.p2());
    path.lineTo(tip);
    path.lineTo(b.p2());
}

// Flattened sub-paths with their lengths, so that a stroke can be drawn up to a fraction of
// its total length.
void drawPartial(QPainter &painter, const QPainterPath &path, double t)
{
    const QList<QPolygonF> polys = path.toSubpathPolygons();
    double total = 0;
    for (const QPolygonF &poly : polys)
        for (int i = 1; i < poly.size(); ++i)
            total += QLineF(poly[i - 1], poly[i]).length();
    double remaining = total * t;
    for (const QPolygonF &poly : polys) {
        if (remaining <= 0)
            break;
        QPolygonF part;
        part << poly.value(0);
        for (int i = 1; i < poly.size() && remaining > 0; ++i) {
            QLineF seg(poly[i - 1], poly[i]);
            if (seg.length() <= remaining) {
                part << poly[i];
                remaining -= seg.length();
            } else {
                part << seg.pointAt(remaining / seg.length());
                remaining = 0;
            }
        }
        if (part.size() > 1)
            painter.drawPolyline(part);
    }
}

QGradient *makeGradient(const QJsonObject &g)
{
    QGradient *gradient = nullptr;
    if (g.contains(u"radial")) {
        const QJsonArray r = g.value(u"radial").toArray();
        QPointF c(r.at(0).toDouble(), r.at(1).toDouble());
        QPointF f = r.size() >= 5 ? QPointF(r.at(3).toDouble(), r.at(4).toDouble()) : c;
        gradient = new QRadialGradient(c, r.at(2).toDouble(), f);
    } else {
        const QJsonArray l = g.value(u"linear").toArray();
        gradient = new QLinearGradient(l.at(0).toDouble(), l.at(1).toDouble(), l.at(2).toDouble(),
                                       l.at(3).toDouble());
    }
    for (const QJsonValue &stop : g.value(u"stops").toArray()) {
        const QJsonArray s = stop.toArray();
        gradient->setColorAt(s.at(0).toDouble(), colorOf(s.at(1), Qt::black));
    }
    return gradient;
}

// The op's "shape", narrowed to its "clip" shape and with its "clipOut" shape cut away.
QPainterPath clippedShape(const QJsonObject &op, QString *error)
{
    QPainterPath shape = buildPath(op.value(u"shape").toObject(), error);
    if (op.contains(u"clip"))
        shape = shape.intersected(buildPath(op.value(u"clip").toObject(), error));
    if (op.contains(u"clipOut"))
        shape = shape.subtracted(buildPath(op.value(u"clipOut").toObject(), error));
    return shape;
}

bool isDrawingOp(const QString &name)
{
    static const QStringList names = {u"line"_qs,  u"poly"_qs,   u"ellipse"_qs, u"rect"_qs,
                                      u"dot"_qs,   u"fill"_qs,   u"hatch"_qs,   u"text"_qs,
                                      u"group"_qs, u"repeat"_qs, u"include"_qs};
    return names.contains(name);
}

// One Gaussian blur of a premultiplied picture's channels (sigma in pixels), across and then
// down; the picture's edge repeats its last pixel.
std::vector<float> gaussianBlur(const std::vector<float> &src, int w, int h, double sigma)
{
    if (sigma < 0.05)
        return src;
    const int half = int(std::ceil(3 * sigma));
    std::vector<float> kernel(2 * half + 1);
    float sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += kernel[i + half] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
    for (float &k : kernel)
        k /= sum;
    std::vector<float> across(src.size()), down(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                float v = 0;
                for (int i = -half; i <= half; ++i)
                    v += kernel[i + half] * src[(y * w + std::clamp(x + i, 0, w - 1)) * 4 + c];
                across[(y * w + x) * 4 + c] = v;
            }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                float v = 0;
                for (int i = -half; i <= half; ++i)
                    v += kernel[i + half] * across[(std::clamp(y + i, 0, h - 1) * w + x) * 4 + c];
                down[(y * w + x) * 4 + c] = v;
            }
    return down;
}

} // namespace

// The part `area` of `layer` blurred by a radius that goes from `nearRadius` at `from` to
// `farRadius` at `to` (and stays so beyond them): blurs at every whole radius in between,
// each pixel mixed from the two nearest.
QImage variableBlur(const QImage &layer, QRect area, QPointF from, QPointF to, double nearRadius,
                    double farRadius)
{
    const int w = area.width(), h = area.height();
    QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (w <= 0 || h <= 0)
        return out;
    std::vector<float> src(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(layer.constScanLine(area.y() + y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[area.x() + x];
            float *d = &src[(size_t(y) * w + x) * 4];
            d[0] = float(qRed(p));
            d[1] = float(qGreen(p));
            d[2] = float(qBlue(p));
            d[3] = float(qAlpha(p));
        }
    }
    const int lowest = int(std::floor(std::min(nearRadius, farRadius)));
    const int highest = int(std::ceil(std::max(nearRadius, farRadius)));
    std::vector<std::vector<float>> levels;
    // The radius is where the edge's blur has about faded out: two sigmas.
    for (int r = lowest; r <= highest; ++r)
        levels.push_back(gaussianBlur(src, w, h, r / 2.0));
    const QPointF axis = to - from;
    const double length2 = std::max(1e-9, QPointF::dotProduct(axis, axis));
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QPointF p(area.x() + x + 0.5, area.y() + y + 0.5);
            const double t = std::clamp(QPointF::dotProduct(p - from, axis) / length2, 0.0, 1.0);
            const double r = std::clamp(nearRadius + (farRadius - nearRadius) * t, double(lowest),
                                        double(highest));
            const int k = std::min(int(std::floor(r)) - lowest, int(levels.size()) - 1);
            const int k2 = std::min(k + 1, int(levels.size()) - 1);
            const float f = float(r - std::floor(r));
            const size_t i = (size_t(y) * w + x) * 4;
            int c[4];
            for (int j = 0; j < 4; ++j)
                c[j] = std::clamp(
                    int(std::lround(levels[k][i + j] * (1 - f) + levels[k2][i + j] * f)), 0, 255);
            const int alpha = c[3];
            line[x] =
                qRgba(std::min(c[0], alpha), std::min(c[1], alpha), std::min(c[2], alpha), alpha);
        }
    }
    return out;
}

QPainterPath buildPath(const QJsonObject &op, QString *error)
{
    const QString kind = op.value(u"op").toString();
    QPainterPath path;
    if (kind == u"line") {
        const QJsonArray p = op.value(u"p").toArray();
        for (int i = 0; i + 3 < p.size(); i += 4) {
            path.moveTo(p.at(i).toDouble(), p.at(i + 1).toDouble());
            path.lineTo(p.at(i + 2).toDouble(), p.at(i + 3).toDouble());
        }
    } else if (kind == u"poly") {
        const QJsonArray p = op.value(u"p").toArray();
        std::vector<QPointF> pts;
        for (int i = 0; i + 1 < p.size(); i += 2)
            pts.push_back(pointAt(p, i / 2));
        if (pts.size() < 2) {
            *error = QStringLiteral("poly needs two points");
            return path;
        }
        const bool closed = op.value(u"closed").toBool();
        if (op.value(u"smooth").toBool()) {
            addSmooth(path, pts, closed);
        } else {
            path.moveTo(pts[0]);
            for (size_t i = 1; i < pts.size(); ++i)
                path.lineTo(pts[i]);
            if (closed)
                path.closeSubpath();
        }
    } else if (kind == u"ellipse") {
        const QJsonArray c = op.value(u"c").toArray();
        const QJsonValue rv = op.value(u"r");
        double rx = rv.isArray() ? rv.toArray().at(0).toDouble() : rv.toDouble();
        double ry = rv.isArray() ? rv.toArray().at(1).toDouble() : rv.toDouble();
        const double start = op.value(u"start").toDouble(0);
        const double span = op.value(u"span").toDouble(360);
        QRectF box(-rx, -ry, 2 * rx, 2 * ry);
        QPainterPath local;
        local.arcMoveTo(box, start);
        local.arcTo(box, start, span);
        if (std::abs(span) >= 360)
            local.closeSubpath();
        QTransform tr;
        tr.translate(c.at(0).toDouble(), c.at(1).toDouble());
        tr.rotate(-op.value(u"rot").toDouble(0));
        path = tr.map(local);
    } else if (kind == u"rect") {
        const QJsonArray p = op.value(u"p").toArray();
        const double radius = op.value(u"radius").toDouble(0);
        QRectF r(p.at(0).toDouble(), p.at(1).toDouble(), p.at(2).toDouble(), p.at(3).toDouble());
        if (radius > 0)
            path.addRoundedRect(r, radius, radius);
        else
            path.addRect(r);
    } else {
        *error = QStringLiteral("not a shape: '%1'").arg(kind);
        return path;
    }
    if (op.value(u"arrow").toBool() && !path.isEmpty()) {
        const QList<QPolygonF> polys = path.toSubpathPolygons();
        const QPolygonF &last = polys.last();
        if (last.size() >= 2)
            addArrowHead(path, last.last(), last.at(last.size() - 2),
                         op.value(u"head").toDouble(11));
    }
    return path;
}

SceneRenderer::SceneRenderer(QSize size, QColor background, bool transparent,
                             QHash<QString, QJsonArray> includes)
    : m_size(size), m_background(background), m_transparent(transparent),
      m_includes(std::move(includes))
{
    m_canvas = freshCanvas();
}

QImage SceneRenderer::freshCanvas() const
{
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(m_transparent ? QColor(Qt::transparent) : m_background);
    return image;
}

QImage SceneRenderer::canvas() const
{
    return m_canvas.convertToFormat(QImage::Format_ARGB32);
}

void SceneRenderer::clearCanvas()
{
    m_canvas = freshCanvas();
}

bool SceneRenderer::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool SceneRenderer::run(const QJsonArray &ops, QString *error)
{
    const bool ok = runBlock(ops) && m_error.isEmpty();
    if (!ok && error)
        *error = m_error;
    return ok;
}

bool SceneRenderer::paint(QPainter &painter, const QJsonArray &ops, QString *error)
{
    for (const QJsonValue &v : ops) {
        const QJsonObject op = v.toObject();
        const QString kind = op.value(u"op").toString();
        if (kind == u"pause")
            continue; // timing only
        if (kind == u"clear" || op.value(u"clear").toBool()) {
            fail(QStringLiteral("a still picture cannot be cleared"));
            break;
        }
        if (!isDrawingOp(kind) && kind != u"block") {
            fail(QStringLiteral("unknown operation '%1'").arg(kind));
            break;
        }
        paintOp(painter, op, 1.0);
        if (!m_error.isEmpty())
            break;
    }
    if (!m_error.isEmpty() && error)
        *error = m_error;
    return m_error.isEmpty();
}

bool SceneRenderer::runBlock(const QJsonArray &ops)
{
    for (const QJsonValue &v : ops)
        if (!runStepOp(v.toObject()))
            return false;
    return true;
}

bool SceneRenderer::runStepOp(const QJsonObject &op)
{
    const size_t framesBefore = m_frames.size();
    if (!runOp(op))
        return false;
    if (!op.contains(u"caption"))
        return true;
    const QString caption = op.value(u"caption").toString().trimmed();
    if (caption.isEmpty())
        return fail(QStringLiteral("a step needs a caption"));
    // A step ends on a frame of its own: the frames since the last step are what it draws.
    if (m_frames.size() == framesBefore)
        return fail(QStringLiteral("the step '%1' adds no frame").arg(caption));
    if (!m_steps.empty() && m_steps.back().lastFrame == int(m_frames.size()) - 1)
        return fail(QStringLiteral("the steps '%1' and '%2' end on the same frame")
                        .arg(m_steps.back().caption, caption));
    m_steps.push_back({int(m_frames.size()) - 1, caption});
    return true;
}

bool SceneRenderer::runOp(const QJsonObject &op)
{
    const QString kind = op.value(u"op").toString();
    if (kind == u"clear") {
        clearCanvas();
        return true;
    }
    if (kind == u"pause") {
        if (m_frames.empty())
            return fail(QStringLiteral("pause before the first frame"));
        m_frames.back().delayMs += op.value(u"ms").toInt();
        return true;
    }
    if (kind == u"block" || (kind == u"repeat" && !op.value(u"together").toBool())) {
        // Sequential: every item adds its own frames.
        const QTransform saved = m_transform;
        if (kind == u"block") {
            const QJsonArray tr = op.value(u"translate").toArray();
            m_transform =
                QTransform()
                    .translate(tr.at(0).toDouble(), tr.at(1).toDouble())
                    .scale(op.value(u"scale").toDouble(1), op.value(u"scale").toDouble(1)) *
                saved;
            const bool ok = runBlock(op.value(u"items").toArray());
            m_transform = saved;
            return ok;
        }
        const QJsonArray step = op.value(u"step").toArray();
        const int count = op.value(u"count").toInt(1);
        for (int i = 0; i < count; ++i) {
            m_transform =
                QTransform().translate(i * step.at(0).toDouble(), i * step.at(1).toDouble()) *
                saved;
            if (!runStepOp(op.value(u"item").toObject())) {
                m_transform = saved;
                return false;
            }
        }
        m_transform = saved;
        return true;
    }
    if (!isDrawingOp(kind))
        return fail(QStringLiteral("unknown operation '%1'").arg(kind));
    if (op.value(u"clear").toBool())
        clearCanvas();
    if (op.value(u"emit").toBool(true))
        emitFrames(op);
    QPainter painter(&m_canvas);
    paintOp(painter, op, 1.0);
    return m_error.isEmpty();
}

void SceneRenderer::emitFrames(const QJsonObject &op)
{
    const int count = std::max(1, op.value(u"frames").toInt(1));
    const int delay = op.value(u"delay").toInt(kDefaultGrowDelayMs);
    const int hold = op.value(u"hold").toInt(kDefaultHoldMs);
    for (int k = 1; k <= count; ++k) {
        QImage image = m_canvas.copy();
        {
            QPainter painter(&image);
            paintOp(painter, op, double(k) / count);
        }
        m_frames.push_back(
            {image.convertToFormat(QImage::Format_ARGB32), k < count ? delay : hold});
    }
}

void SceneRenderer::paintOp(QPainter &painter, const QJsonObject &op, double t)
{
    if (t <= 0)
        return;
    const QString kind = op.value(u"op").toString();
    painter.save();
    painter.setTransform(m_transform);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (kind == u"group" || kind == u"block" || kind == u"repeat" || kind == u"include") {
        // Items drawn together; with "stagger" they take turns over the progress range.
        QList<QJsonObject> items;
        QList<QTransform> shifts;
        if (kind == u"group" || kind == u"block") {
            for (const QJsonValue &v : op.value(u"items").toArray()) {
                items << v.toObject();
                shifts << QTransform();
            }
        } else if (kind == u"repeat") {
            const QJsonArray step = op.value(u"step").toArray();
            for (int i = 0; i < op.value(u"count").toInt(1); ++i) {
                items << op.value(u"item").toObject();
                shifts << QTransform().translate(i * step.at(0).toDouble(),
                                                 i * step.at(1).toDouble());
            }
        } else {
            const QString name = op.value(u"scene").toString();
            if (!m_includes.contains(name) || m_includeDepth > 4) {
                fail(QStringLiteral("cannot include '%1'").arg(name));
                painter.restore();
                return;
            }
            for (const QJsonValue &v : m_includes.value(name)) {
                const QJsonObject item = v.toObject();
                const QString itemKind = item.value(u"op").toString();
                if (itemKind == u"clear" || item.value(u"clear").toBool()) {
                    items.clear();
                    shifts.clear();
                }
                if (itemKind != u"clear" && itemKind != u"pause") {
                    items << item;
                    shifts << QTransform();
                }
            }
        }
        const QJsonArray tr = op.value(u"translate").toArray();
        const double scale = op.value(u"scale").toDouble(1);
        const QTransform saved = m_transform;
        const QTransform base = QTransform()
                                    .translate(tr.at(0).toDouble(), tr.at(1).toDouble())
                                    .rotate(op.value(u"rotate").toDouble(0))
                                    .scale(scale, scale) *
                                saved;
        // A group's pen settings are the default for its items.
        static const QStringList inherited = {u"style"_qs, u"color"_qs, u"width"_qs, u"dashed"_qs};
        for (QJsonObject &item : items)
            for (const QString &key : inherited)
                if (op.contains(key) && !item.contains(key))
                    item.insert(key, op.value(key));
        const bool stagger = op.value(u"stagger").toBool();
        // A cover shows its picture far smaller than the page does, so it may leave out the
        // picture's labels and their leaders ("labels": false) rather than show them
        // illegibly small.
        const bool hideLabels = kind == u"include" && !op.value(u"labels").toBool(true);
        m_labelsHidden += hideLabels;
        const bool holdsLabel =
            (kind == u"group" || kind == u"block") &&
            std::any_of(items.cbegin(), items.cend(), [](const QJsonObject &item) {
                return item.value(u"op").toString() == u"text";
            });
        ++m_includeDepth;
        for (int i = 0; i < items.size(); ++i) {
            if (m_labelsHidden > 0 && holdsLabel && isLeader(items[i]))
                continue;
            double local = t;
            if (stagger)
                local = std::clamp(t * items.size() - i, 0.0, 1.0);
            m_transform = shifts[i] * base;
            paintOp(painter, items[i], local);
        }
        --m_includeDepth;
        m_labelsHidden -= hideLabels;
        m_transform = saved;
    } else if (kind == u"fill") {
        paintFill(painter, op, t);
    } else if (kind == u"hatch") {
        paintHatch(painter, op, t);
    } else if (kind == u"text") {
        paintText(painter, op, t);
    } else if (kind == u"dot") {
        const QJsonArray c = op.value(u"c").toArray();
        const double r = op.value(u"r").toDouble(4);
        const StrokeStyle style = namedStyle(op.value(u"style").toString(), m_background);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorOf(op.value(u"color"), style.color));
        painter.setOpacity(t);
        painter.drawEllipse(QPointF(c.at(0).toDouble(), c.at(1).toDouble()), r, r);
    } else if (kind == u"line" || kind == u"poly" || kind == u"ellipse" || kind == u"rect") {
        paintStroke(painter, op, t);
    } else {
        fail(QStringLiteral("unknown operation '%1'").arg(kind));
    }
    painter.restore();
}

void SceneRenderer::paintStroke(QPainter &painter, const QJsonObject &op, double t)
{
    QString error;
    const QPainterPath path = buildPath(op, &error);
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    const StrokeStyle style = namedStyle(op.value(u"style").toString(), m_background);
    QColor color = colorOf(op.value(u"color"), style.color);
    if (op.contains(u"alpha"))
        color.setAlphaF(float(op.value(u"alpha").toDouble()));
    QPen pen(color, op.value(u"width").toDouble(style.width), Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    if (op.contains(u"dash")) {
        QList<qreal> pattern;
        for (const QJsonValue &v : op.value(u"dash").toArray())
            pattern << v.toDouble();
        pen.setDashPattern(pattern);
        pen.setCapStyle(Qt::FlatCap);
    } else if (op.value(u"dashed").toBool()) {
        pen.setDashPattern({4, 3});
        pen.setCapStyle(Qt::FlatCap);
    }
    if (op.contains(u"clip"))
        painter.setClipPath(buildPath(op.value(u"clip").toObject(), &error));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (t >= 1.0)
        painter.drawPath(path);
    else
        drawPartial(painter, path, t);
}

void SceneRenderer::paintFill(QPainter &painter, const QJsonObject &op, double t)
{
    QString error;
    const QPainterPath shape = clippedShape(op, &error);
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    QBrush brush;
    if (op.contains(u"gradient")) {
        std::unique_ptr<QGradient> gradient(makeGradient(op.value(u"gradient").toObject()));
        brush = QBrush(*gradient);
    } else {
        const StrokeStyle style = namedStyle(op.value(u"style").toString(), m_background);
        brush = QBrush(colorOf(op.value(u"color"), style.color));
    }
    const double opacity = op.value(u"alpha").toDouble(1.0) * t;
    if (op.contains(u"soften") && painter.device()->devType() == QInternal::Image) {
        paintSoftened(painter, op, brush, opacity);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.setOpacity(opacity);
    painter.drawPath(shape);
}

// A cast shadow's edge is sharp where the object stands on the ground and blurs towards the
// shadow's far end. The whole "shape" is blurred, by a radius that grows from the "soften"
// object's "from" point to its "to" point; "clip" and "clipOut" are the things in front of
// the shadow (the object itself), so they cut the blurred shadow with a sharp edge.
void SceneRenderer::paintSoftened(QPainter &painter, const QJsonObject &op, const QBrush &brush,
                                  double opacity)
{
    QString error;
    const QPainterPath shape = buildPath(op.value(u"shape").toObject(), &error);
    QPainterPath cut;
    if (op.contains(u"clip") || op.contains(u"clipOut")) {
        cut.addRect(m_transform.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(m_size))));
        if (op.contains(u"clip"))
            cut = cut.intersected(buildPath(op.value(u"clip").toObject(), &error));
        if (op.contains(u"clipOut"))
            cut = cut.subtracted(buildPath(op.value(u"clipOut").toObject(), &error));
    }
    const QJsonObject soften = op.value(u"soften").toObject();
    const QJsonArray from = soften.value(u"from").toArray();
    const QJsonArray to = soften.value(u"to").toArray();
    const QJsonArray radius = soften.value(u"radius").toArray();
    if (!error.isEmpty() || from.size() != 2 || to.size() != 2 || radius.size() != 2) {
        fail(error.isEmpty() ? QStringLiteral("soften needs from, to and radius") : error);
        return;
    }
    const double scale = std::sqrt(std::abs(m_transform.determinant()));
    const QPointF a = m_transform.map(QPointF(from.at(0).toDouble(), from.at(1).toDouble()));
    const QPointF b = m_transform.map(QPointF(to.at(0).toDouble(), to.at(1).toDouble()));
    const double nearRadius = std::max(0.0, radius.at(0).toDouble() * scale);
    const double farRadius = std::max(0.0, radius.at(1).toDouble() * scale);

    QImage layer(m_size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing, true);
        layerPainter.setTransform(m_transform);
        layerPainter.setPen(Qt::NoPen);
        layerPainter.setBrush(brush);
        layerPainter.drawPath(shape);
    }
    const int reach = int(std::ceil(1.5 * std::max(nearRadius, farRadius))) + 1;
    const QRect area = m_transform.mapRect(shape.boundingRect())
                           .toAlignedRect()
                           .adjusted(-reach, -reach, reach, reach)
                           .intersected(layer.rect());
    const QImage blurred = variableBlur(layer, area, a, b, nearRadius, farRadius);

    if (!cut.isEmpty())
        painter.setClipPath(cut);
    painter.resetTransform();
    painter.setOpacity(opacity);
    painter.drawImage(area.topLeft(), blurred);
}

void SceneRenderer::paintHatch(QPainter &painter, const QJsonObject &op, double t)
{
    QString error;
    const QPainterPath shape = clippedShape(op, &error);
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    painter.setClipPath(shape);
    const StrokeStyle style = namedStyle(op.value(u"style").toString(u"hatch"_qs), m_background);
    QColor color = colorOf(op.value(u"color"), style.color);
    if (op.contains(u"alpha"))
        color.setAlphaF(float(op.value(u"alpha").toDouble()));
    painter.setPen(
        QPen(color, op.value(u"width").toDouble(style.width), Qt::SolidLine, Qt::FlatCap));
    // Parallel lines across the shape's bounding circle at the given angle, in a fixed order.
    const QRectF box = shape.boundingRect();
    const QPointF centre = box.center();
    const double radius = std::hypot(box.width(), box.height()) / 2 + 2;
    const double spacing = std::max(1.0, op.value(u"spacing").toDouble(6));
    const double angle = op.value(u"angle").toDouble(45) * M_PI / 180.0;
    const QPointF dir(std::cos(angle), -std::sin(angle));
    const QPointF normal(-dir.y(), dir.x());
    const int n = int(std::floor(2 * radius / spacing));
    const int shown = int(std::ceil(t * n - 1e-9));
    for (int i = 0; i < shown; ++i) {
        const double offset = -radius + (i + 0.5) * spacing;
        const QPointF mid = centre + normal * offset;
        painter.drawLine(mid - dir * radius, mid + dir * radius);
    }
}

void SceneRenderer::paintText(QPainter &painter, const QJsonObject &op, double t)
{
    if (m_labelsHidden > 0)
        return;
    QFont font(kFontFamily);
    font.setPixelSize(op.value(u"size").toInt(16));
    font.setBold(op.value(u"bold").toBool());
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.setPen(
        colorOf(op.value(u"color"), labelColor(op.value(u"style").toString(), m_background)));
    painter.setOpacity(t);
    const QJsonArray c = op.value(u"c").toArray();
    const QString text = op.value(u"text").toString();
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    double x = c.at(0).toDouble();
    const QString align = op.value(u"align").toString();
    if (align == u"center")
        x -= width / 2;
    else if (align == u"right")
        x -= width;
    // The anchor's y is the vertical centre of the text line.
    const double y = c.at(1).toDouble() + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(x, y), text);
}
