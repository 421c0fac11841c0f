#include "app/AboutFigure.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int Size = 100;
// Drawn at four times the size and scaled down: smooth edges everywhere,
// also on the head, which is shaded pixel by pixel.
constexpr int Scale = 4;

struct Vec {
    double x, y, z;
};

double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec normalized(Vec v)
{
    const double n = std::sqrt(dot(v, v));
    return {v.x / n, v.y / n, v.z / n};
}

// A rotation by an angle, with its sine and cosine worked out once: the head
// is shaded pixel by pixel.
struct Rotation {
    double cos = 1, sin = 0;
    explicit Rotation(double angle = 0) : cos(std::cos(angle)), sin(std::sin(angle)) {}
    Rotation inverse() const
    {
        Rotation r;
        r.cos = cos;
        r.sin = -sin;
        return r;
    }
};

// Screen axes: x right, y down, z toward the viewer.
Vec turnSideways(Vec v, Rotation r) // positive angles: toward the viewer's right
{
    return {v.x * r.cos + v.z * r.sin, v.y, -v.x * r.sin + v.z * r.cos};
}

Vec nod(Vec v, Rotation r) // positive angles: down
{
    return {v.x, v.y * r.cos + v.z * r.sin, -v.y * r.sin + v.z * r.cos};
}

// The head's pose: how far it is turned and where its sphere stands.
struct Pose {
    int dx = 0; // -1 left, 0, 1 right
    int dy = 0; // -1 up, 0, 1 down
    Rotation turn;
    Rotation tilt;
    QPointF centre;
    double radius = 0;

    Vec toView(Vec head) const { return nod(turnSideways(head, turn), tilt); }
    Vec toHead(Vec view) const { return turnSideways(nod(view, tilt.inverse()), turn.inverse()); }
    QPointF project(Vec view) const { return centre + QPointF(view.x, view.y) * radius; }
};

Pose poseFor(int picture)
{
    if (picture < 1 || picture > 9)
        picture = 5;
    Pose p;
    p.dx = (picture - 1) % 3 - 1;
    p.dy = (picture - 1) / 3 - 1;
    p.turn = Rotation(p.dx * 0.52);
    p.tilt = Rotation(p.dy * 0.40);
    p.centre = QPointF(50 + p.dx * 3.0, 42 + p.dy * 2.0) * Scale;
    p.radius = 27.0 * Scale;
    return p;
}

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

const Rgb Skin{247, 203, 164};
const Rgb Nose{236, 178, 140};
const Rgb Blush{242, 134, 134};
const Rgb Hair{96, 62, 43};
const Rgb White{252, 252, 250};
const Rgb EyeRim{96, 64, 48};
const Rgb Pupil{38, 30, 28};
const Rgb Mouth{168, 74, 64};

const QColor Outline(52, 36, 28, 230);
const QColor ShirtLight(76, 186, 166);
const QColor ShirtDark(40, 122, 110);
const QColor NeckLight(238, 188, 148);
const QColor NeckShadow(196, 142, 104);
const QColor Band(186, 196, 210);
const QColor BandEdge(58, 66, 78);
const QColor Cushion(62, 68, 78);
const QColor Shell(66, 132, 204);
const QColor ShellFace(128, 184, 238);
const QColor ShellEdge(28, 52, 84);

double ellipse(Vec head, double x, double y, double rx, double ry)
{
    const double u = (head.x - x) / rx;
    const double v = (head.y - y) / ry;
    return u * u + v * v;
}

// A smooth wave of period 1 between -1 and 1, like a sine: cheap enough for
// every pixel.
double wave(double t)
{
    const double f = t - std::floor(t);
    return f < 0.5 ? 8.0 * f * (1.0 - 2.0 * f) : -8.0 * (f - 0.5) * (2.0 - 2.0 * f);
}

// How far round the head a point lies, as the cosine of its angle from the
// face's direction in the horizontal plane: 1 at the nose, -1 at the back.
double aroundCosine(Vec head)
{
    const double horizontal = std::sqrt(head.x * head.x + head.z * head.z);
    return horizontal > 1e-9 ? head.z / horizontal : 0.0;
}

// The unlit colour of a point on the head (a unit vector in the head's own
// axes, z out of the face); `matte` tells how much the light shapes it.
Rgb surfaceColour(Vec head, const Pose &pose, double &matte)
{
    matte = 1.0;
    const double around = aroundCosine(head);
    const bool fringe = head.y < -0.40 + 0.05 * wave(head.x * 1.1 + 0.1);
    const bool sides = around < 0.31 && head.y < -0.05;
    const bool back = around < -0.28 && head.y < 0.55;
    if (fringe || sides || back)
        return Hair;
    if (head.z <= 0)
        return Skin;

    for (double side : {-1.0, 1.0}) {
        const double x = side * 0.34;
        const double y = -0.04;
        const double eye = ellipse(head, x, y, 0.155, 0.21);
        if (eye < 1.0) {
            matte = 0.3;
            // The gaze leads the head: the pupils sit toward the direction.
            const double px = x + pose.dx * 0.055;
            const double py = y + pose.dy * 0.075;
            if (ellipse(head, px - 0.03, py - 0.045, 0.03, 0.038) < 1.0)
                return White;
            if (ellipse(head, px, py, 0.09, 0.115) < 1.0)
                return Pupil;
            return eye > 0.76 ? EyeRim : White;
        }
        const double browX = (head.x - x) / 0.14;
        if (std::abs(browX) < 1.0) {
            const double browY = -0.29 - 0.05 * (1.0 - browX * browX);
            if (std::abs(head.y - browY) < 0.03)
                return Hair;
        }
    }

    if (std::abs(head.x) < 0.26) {
        const double u = head.x / 0.26;
        const double smile = 0.31 + 0.08 * (1.0 - u * u);
        const double taper = 1.0 - u * u * u * u;
        if (std::abs(head.y - smile) < 0.03 * taper + 0.008)
            return Mouth;
    }
    if (ellipse(head, 0, 0.14, 0.06, 0.05) < 1.0)
        return Nose;

    Rgb skin = Skin;
    for (double side : {-1.0, 1.0}) {
        const double d = ellipse(head, side * 0.53, 0.21, 0.13, 0.10);
        if (d < 1.0)
            skin = mix(skin, Blush, 0.45 * (1.0 - d));
    }
    return skin;
}

// x to the 40th power, for a narrow highlight.
double pow40(double x)
{
    const double x2 = x * x;
    const double x8 = x2 * x2 * x2 * x2;
    const double x32 = x8 * x8 * x8 * x8;
    return x32 * x8;
}

std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

// The head sphere, shaded per pixel: a light from the upper left front.
void paintHead(QImage &image, const Pose &pose)
{
    const Vec light = normalized({-0.5, -0.65, 0.75});
    const Vec halfway = normalized({light.x, light.y, light.z + 1.0});
    const int x0 = std::max(0, static_cast<int>(pose.centre.x() - pose.radius) - 1);
    const int x1 = std::min(image.width() - 1, static_cast<int>(pose.centre.x() + pose.radius) + 1);
    const int y0 = std::max(0, static_cast<int>(pose.centre.y() - pose.radius) - 1);
    const int y1 = std::min(image.height() - 1, static_cast<int>(pose.centre.y() + pose.radius) + 1);
    for (int y = y0; y <= y1; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = x0; x <= x1; ++x) {
            const double vx = (x + 0.5 - pose.centre.x()) / pose.radius;
            const double vy = (y + 0.5 - pose.centre.y()) / pose.radius;
            const double zz = 1.0 - vx * vx - vy * vy;
            if (zz <= 0)
                continue;
            const Vec normal{vx, vy, std::sqrt(zz)};
            double matte = 1.0;
            const Rgb base = surfaceColour(pose.toHead(normal), pose, matte);
            const double lambert = std::max(0.0, dot(normal, light));
            const double shade = (1.0 - matte) + matte * (0.45 + 0.65 * lambert);
            const double sheen = 36.0 * matte * pow40(std::max(0.0, dot(normal, halfway)));
            line[x] = qRgb(channel(base.r * shade + sheen), channel(base.g * shade + sheen),
                           channel(base.b * shade + sheen));
        }
    }
}

void paintBody(QPainter &p, const Pose &pose)
{
    const double s = Scale;
    const double shift = pose.dx * 1.5 * s;

    QLinearGradient neck(0, pose.centre.y() + 0.55 * pose.radius, 0, 82 * s);
    neck.setColorAt(0, NeckShadow);
    neck.setColorAt(1, NeckLight);
    p.setPen(QPen(Outline, 1.0 * s));
    p.setBrush(neck);
    p.drawRect(QRectF(50 * s - 7.5 * s + shift, pose.centre.y() + 0.6 * pose.radius, 15 * s, 22 * s));

    QPainterPath shoulders;
    shoulders.moveTo(10 * s + shift, 101 * s);
    shoulders.cubicTo(10 * s + shift, 87 * s, 24 * s + shift, 79 * s, 40 * s + shift, 77 * s);
    shoulders.quadTo(50 * s + shift, 84 * s, 60 * s + shift, 77 * s);
    shoulders.cubicTo(76 * s + shift, 79 * s, 90 * s + shift, 87 * s, 90 * s + shift, 101 * s);
    shoulders.closeSubpath();
    QLinearGradient shirt(20 * s, 76 * s, 80 * s, 100 * s);
    shirt.setColorAt(0, ShirtLight);
    shirt.setColorAt(1, ShirtDark);
    p.setBrush(shirt);
    p.drawPath(shoulders);
}

// A disc of the given radius around `axis` at a head-space point, as the
// viewer sees it: an ellipse squeezed along the axis's screen direction.
void drawDisc(QPainter &p, const Pose &pose, Vec headCentre, Vec headAxis, double radius)
{
    const Vec c = pose.toView(headCentre);
    const Vec n = pose.toView(headAxis);
    p.save();
    p.translate(pose.project(c));
    p.rotate(std::atan2(n.y, n.x) * 180.0 / M_PI);
    const double r = radius * pose.radius;
    const double squeezed = std::max(r * std::abs(n.z), 0.8 * Scale);
    p.drawEllipse(QPointF(0, 0), squeezed, r);
    p.restore();
}

// One ear cup: a short cylinder along the head's x axis on `side`, drawn as
// a stack of discs: first a slightly larger stack as its outline.
void paintCup(QPainter &p, const Pose &pose, double side)
{
    const Vec axis{side, 0, 0};
    constexpr int Steps = 12;
    p.setPen(Qt::NoPen);
    for (bool outline : {true, false}) {
        for (int i = 0; i <= Steps; ++i) {
            const double t = static_cast<double>(i) / Steps;
            p.setBrush(outline ? ShellEdge : t < 0.35 ? Cushion : Shell);
            drawDisc(p, pose, {side * (0.90 + 0.26 * t), 0.04, 0}, axis, outline ? 0.39 : 0.36);
        }
    }
    p.setBrush(ShellFace);
    drawDisc(p, pose, {side * 1.161, 0.04, 0}, axis, 0.25);
}

// The band from cup to cup over the crown, as a polyline in head space.
std::vector<Vec> bandPoints(const Pose &pose)
{
    std::vector<Vec> points;
    constexpr int Steps = 40;
    for (int i = 0; i <= Steps; ++i) {
        const double a = M_PI * i / Steps;
        points.push_back(pose.toView({1.04 * std::cos(a), 0.04 - 1.16 * std::sin(a), 0}));
    }
    return points;
}

// The parts of the band on the viewer's side of the head (front) or beyond.
void paintBand(QPainter &p, const Pose &pose, bool front)
{
    const std::vector<Vec> points = bandPoints(pose);
    for (const auto &[colour, width] : {std::pair{BandEdge, 5.2}, std::pair{Band, 3.2}}) {
        p.setPen(QPen(colour, width * Scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const bool segmentInFront = points[i - 1].z + points[i].z >= 0;
            if (segmentInFront == front)
                p.drawLine(pose.project(points[i - 1]), pose.project(points[i]));
        }
    }
}

bool cupInFront(const Pose &pose, double side) { return pose.toView({side, 0, 0}).z > -0.05; }

} // namespace

QImage DrawAboutFigure(int picture)
{
    const Pose pose = poseFor(picture);
    QImage big(Size * Scale, Size * Scale, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        paintBody(p, pose);
        paintBand(p, pose, false);
        for (double side : {-1.0, 1.0})
            if (!cupInFront(pose, side))
                paintCup(p, pose, side);
    }
    paintHead(big, pose);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Outline, 1.1 * Scale));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(pose.centre, pose.radius, pose.radius);
        paintBand(p, pose, true);
        for (double side : {-1.0, 1.0})
            if (cupInFront(pose, side))
                paintCup(p, pose, side);
    }
    return big.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
