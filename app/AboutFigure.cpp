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

// Screen axes: x right, y down, z toward the viewer.
Vec turnSideways(Vec v, double a) // positive: toward the viewer's right
{
    return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
}

Vec nod(Vec v, double a) // positive: down
{
    return {v.x, v.y * std::cos(a) + v.z * std::sin(a), -v.y * std::sin(a) + v.z * std::cos(a)};
}

// The head's pose: how far it is turned and where its sphere stands.
struct Pose {
    int dx = 0; // -1 left, 0, 1 right
    int dy = 0; // -1 up, 0, 1 down
    double turn = 0;
    double tilt = 0;
    QPointF centre;
    double radius = 0;

    Vec toView(Vec head) const { return nod(turnSideways(head, turn), tilt); }
    Vec toHead(Vec view) const { return turnSideways(nod(view, -tilt), -turn); }
    QPointF project(Vec view) const { return centre + QPointF(view.x, view.y) * radius; }
};

Pose poseFor(int picture)
{
    if (picture < 1 || picture > 9)
        picture = 5;
    Pose p;
    p.dx = (picture - 1) % 3 - 1;
    p.dy = (picture - 1) / 3 - 1;
    p.turn = p.dx * 0.52;
    p.tilt = p.dy * 0.40;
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

// A surface point as longitude (to the head's right) and latitude (down).
struct Surface {
    double lon, lat;
};

Surface onSurface(Vec head)
{
    return {std::atan2(head.x, head.z), std::asin(std::clamp(head.y, -1.0, 1.0))};
}

double ellipse(Surface s, double lon, double lat, double rLon, double rLat)
{
    const double u = (s.lon - lon) / rLon;
    const double v = (s.lat - lat) / rLat;
    return u * u + v * v;
}

// The unlit colour of the head's surface; `matte` tells how much the light
// shapes it (eyes stay bright).
Rgb surfaceColour(Surface s, const Pose &pose, double &matte)
{
    matte = 1.0;
    const double absLon = std::abs(s.lon);
    const bool fringe = s.lat < -0.40 + 0.05 * std::sin(s.lon * 7.0 + 0.6);
    const bool sides = absLon > 1.25 && s.lat < -0.05;
    const bool back = absLon > 1.85 && s.lat < 0.55;
    if (fringe || sides || back)
        return Hair;

    for (double side : {-1.0, 1.0}) {
        const double lon = side * 0.35;
        const double lat = -0.04;
        const double eye = ellipse(s, lon, lat, 0.165, 0.21);
        if (eye < 1.0) {
            matte = 0.3;
            // The gaze leads the head: the pupils sit toward the direction.
            const double pLon = lon + pose.dx * 0.06;
            const double pLat = lat + pose.dy * 0.075;
            if (ellipse(s, pLon - 0.032, pLat - 0.045, 0.032, 0.038) < 1.0)
                return White;
            if (ellipse(s, pLon, pLat, 0.095, 0.115) < 1.0)
                return Pupil;
            return eye > 0.76 ? EyeRim : White;
        }
        const double browLon = (s.lon - lon) / 0.15;
        if (std::abs(browLon) < 1.0) {
            const double browLat = -0.295 - 0.05 * (1.0 - browLon * browLon);
            if (std::abs(s.lat - browLat) < 0.03)
                return Hair;
        }
    }

    if (std::abs(s.lon) < 0.27) {
        const double smile = 0.31 + 1.2 * (0.0729 - s.lon * s.lon);
        const double taper = 1.0 - std::pow(s.lon / 0.27, 4);
        if (std::abs(s.lat - smile) < 0.03 * taper + 0.008)
            return Mouth;
    }
    if (ellipse(s, 0, 0.14, 0.06, 0.05) < 1.0)
        return Nose;

    Rgb skin = Skin;
    for (double side : {-1.0, 1.0}) {
        const double d = ellipse(s, side * 0.56, 0.21, 0.14, 0.10);
        if (d < 1.0)
            skin = mix(skin, Blush, 0.45 * (1.0 - d));
    }
    return skin;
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
            const Rgb base = surfaceColour(onSurface(pose.toHead(normal)), pose, matte);
            const double lambert = std::max(0.0, dot(normal, light));
            const double shade = (1.0 - matte) + matte * (0.45 + 0.65 * lambert);
            const double sheen = 36.0 * matte * std::pow(std::max(0.0, dot(normal, halfway)), 40.0);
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
