#include "app/ui/icone.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The banner's colours: a black tile with a white R and a green tick, drawn
// for each size so that the small ones stay sharp.
QPixmap desenha(int lado) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = lado;
    QPainterPath fundo;
    fundo.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
    g.fillPath(fundo, QColor(20, 20, 20));
    g.setPen(QPen(QColor(110, 110, 110), std::max(1.0, s / 32)));
    g.drawPath(fundo);

    QFont f("Sans Serif");
    f.setBold(true);
    f.setPixelSize(int(s * 0.72));
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(0, -s * 0.04, s * 0.86, s), Qt::AlignCenter, "R");

    QPen tique(QColor(60, 200, 90), std::max(1.5, s / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    g.setPen(tique);
    g.drawPolyline(QPolygonF({QPointF(s * 0.60, s * 0.74), QPointF(s * 0.71, s * 0.85), QPointF(s * 0.90, s * 0.60)}));
    g.end();
    return p;
}

}  // namespace

const QIcon& ICONE_PROGRAMA() {
    static const QIcon icone = [] {
        QIcon i;
        for (int lado : {16, 24, 32, 48, 64, 128, 256}) i.addPixmap(desenha(lado));
        return i;
    }();
    return icone;
}
