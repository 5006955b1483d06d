#pragma once
// Helpers of the pattern-file tests: the LINE entities that ezdxf read back,
// grouped into the chains the exporters wrote (consecutive lines of one layer and
// colour, each starting where the one before ended).

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPolygonF>
#include <QString>

#include <cmath>

struct DxfChain {
    QString layer;
    int colour = 0;
    QPolygonF points;   // start of every line, then the end of the last one
    bool closed() const { return points.size() > 2 && QLineF(points.first(), points.last()).length() < 2e-4; }
};

inline QPointF Xy(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return QPointF(a.at(0).toDouble(), a.at(1).toDouble());
}

inline QList<DxfChain> Dxf_Chains(const QJsonArray &entities)
{
    QList<DxfChain> chains;
    for (const QJsonValue &v : entities) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("type")).toString() != QLatin1String("LINE")) {
            chains.append(DxfChain());   // anything else ends a chain
            continue;
        }
        const QString layer = e.value(QStringLiteral("layer")).toString();
        const int colour = e.value(QStringLiteral("color")).toInt();
        const QPointF a = Xy(e.value(QStringLiteral("start"))), b = Xy(e.value(QStringLiteral("end")));
        if (!chains.isEmpty() && chains.last().layer == layer && chains.last().colour == colour
            && !chains.last().points.isEmpty() && !chains.last().closed()
            && QLineF(chains.last().points.last(), a).length() < 2e-4) {
            chains.last().points << b;
            continue;
        }
        DxfChain c;
        c.layer = layer;
        c.colour = colour;
        c.points << a << b;
        chains.append(c);
    }
    QList<DxfChain> out;
    for (const DxfChain &c : chains)
        if (!c.points.isEmpty())
            out.append(c);
    return out;
}

// Every number of every entity is finite.
inline bool All_Finite(const QJsonArray &entities)
{
    for (const QJsonValue &v : entities) {
        const QJsonObject e = v.toObject();
        for (const char *key : {"start", "end", "insert"}) {
            const QJsonValue p = e.value(QLatin1String(key));
            if (p.isUndefined())
                continue;
            for (const QJsonValue &x : p.toArray())
                if (!x.isDouble() || !std::isfinite(x.toDouble()))
                    return false;
        }
    }
    return true;
}

inline double Distance_To_Polyline(const QPointF &p, const QPolygonF &poly)
{
    double best = 1e300;
    for (int k = 0; k + 1 < poly.size(); ++k) {
        const QPointF a = poly[k], b = poly[k + 1];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        double t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, QLineF(p, a + t * ab).length());
    }
    return best;
}
