// Draws the about box's logo, resources/images/corvane.png: a raven perched on a branch beside a
// glowing orb, on a transparent ground. Run by the target "draw_logo" with the output path.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;

    QImage image(118, 144, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The orb, low on the left, behind the branch.
    QRadialGradient glow(QPointF(30, 112), 24);
    glow.setColorAt(0.0, QColor(190, 255, 200, 230));
    glow.setColorAt(0.35, QColor(60, 200, 110, 210));
    glow.setColorAt(0.75, QColor(20, 110, 60, 120));
    glow.setColorAt(1.0, QColor(20, 110, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(30, 112), 24, 24);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(24, 106), 4, 3);

    // The branch.
    QPainterPath branch;
    branch.moveTo(4, 128);
    branch.cubicTo(40, 120, 80, 126, 116, 116);
    branch.lineTo(116, 121);
    branch.cubicTo(80, 131, 40, 126, 4, 133);
    branch.closeSubpath();
    p.setBrush(QColor(92, 64, 40));
    p.drawPath(branch);

    // The raven: tail, body, head and beak in one outline.
    QPainterPath bird;
    bird.moveTo(40, 38);                     // top of the head
    bird.cubicTo(52, 30, 66, 36, 70, 50);    // nape
    bird.cubicTo(86, 60, 100, 78, 110, 104); // back, down to the tail
    bird.lineTo(116, 118);
    bird.lineTo(100, 112);                   // tail feathers
    bird.cubicTo(88, 114, 70, 116, 58, 106); // belly
    bird.cubicTo(46, 96, 42, 80, 44, 66);    // breast
    bird.cubicTo(38, 62, 30, 58, 20, 56);    // throat to the lower beak
    bird.lineTo(34, 50);                     // beak tip
    bird.cubicTo(34, 44, 36, 40, 40, 38);
    bird.closeSubpath();
    QLinearGradient plumage(QPointF(30, 30), QPointF(110, 120));
    plumage.setColorAt(0.0, QColor(46, 54, 82));
    plumage.setColorAt(0.5, QColor(22, 26, 44));
    plumage.setColorAt(1.0, QColor(10, 12, 22));
    p.setBrush(plumage);
    p.setPen(QPen(QColor(8, 8, 16), 1.2));
    p.drawPath(bird);

    // The folded wing, a lighter sheen.
    QPainterPath wing;
    wing.moveTo(60, 62);
    wing.cubicTo(78, 62, 96, 84, 104, 106);
    wing.cubicTo(88, 104, 70, 98, 60, 84);
    wing.cubicTo(56, 76, 56, 68, 60, 62);
    wing.closeSubpath();
    QLinearGradient sheen(QPointF(60, 62), QPointF(104, 106));
    sheen.setColorAt(0.0, QColor(86, 100, 150));
    sheen.setColorAt(1.0, QColor(30, 36, 60));
    p.setBrush(sheen);
    p.setPen(QPen(QColor(12, 14, 26), 1.0));
    p.drawPath(wing);

    // The heavy beak.
    QPainterPath beak;
    beak.moveTo(42, 42);
    beak.cubicTo(32, 42, 22, 46, 14, 53);
    beak.cubicTo(24, 53, 34, 54, 44, 56);
    beak.closeSubpath();
    p.setBrush(QColor(58, 58, 64));
    p.setPen(QPen(QColor(20, 20, 24), 1.0));
    p.drawPath(beak);

    // The eye, and the feet on the branch.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QPointF(46, 46), 2.6, 2.6);
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(QPointF(46.5, 46), 1.2, 1.2);
    p.setPen(QPen(QColor(60, 50, 40), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(68, 112), QPointF(66, 124));
    p.drawLine(QPointF(78, 114), QPointF(78, 124));
    p.end();

    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
