#include "korvane_test.h"
#include "geometry/stations.h"
#include "record/designdata.h"

class TestStations : public QObject {
    Q_OBJECT
private slots:
    void stationTests()
    {
        const DesignPtr d = DesignData::Create();
        for (int k = 0; k < 8; ++k)
            d->markStations[k] = -1;
        d->markStations[3] = 120;
        d->leStation[5] = 480;
        d->rowStations[4][5] = 700;
        // The leading edge is marked without being a mark or a row station...
        QVERIFY(Is_Marked_Station(d.get(), 480, 5));
        QVERIFY(!Is_Attachment_Station(d.get(), 480, 5));
        // ...marks and row stations are both.
        QVERIFY(Is_Marked_Station(d.get(), 120, 5) && Is_Attachment_Station(d.get(), 120, 5));
        QVERIFY(Is_Marked_Station(d.get(), 700, 5) && Is_Attachment_Station(d.get(), 700, 5));
        QVERIFY(!Is_Attachment_Station(d.get(), 701, 5));
        QVERIFY(!Is_Attachment_Station(d.get(), -1, 5));
        QVERIFY(!Is_Extra_Marked_Station(d.get(), 120, 5));
        d->diagonalPlan1[7].type = 100;
        QVERIFY(!Is_Loaded_Rib(d.get(), 7));
        QVERIFY(Is_Loaded_Rib(d.get(), 6));
    }

    void rowPoint3D()
    {
        const DesignPtr d = DesignData::Create();
        d->ribProfiles[2][300] = QVector3D(10, 20, 30);
        d->ribProfiles[2][301] = QVector3D(14, 24, 38);
        d->morphedRowStations[3][2] = 300;
        QCOMPARE(Row_Point_3D(d.get(), 2, 3), QVector3D(10, 20, 30));
        d->morphedRowStations[3][2] = 300.25;
        QCOMPARE(Row_Point_3D(d.get(), 2, 3), QVector3D(11, 21, 32));
        d->morphedRowStations[3][2] = 999;
        QCOMPARE(Row_Point_3D(d.get(), 2, 3), QVector3D());
        d->morphedRowStations[3][2] = -0.5;
        QCOMPARE(Row_Point_3D(d.get(), 2, 3), QVector3D());
    }

    void pointsAtLength()
    {
        // Span 2 m: one model unit is 2/1000 m on the line-length scale.
        const DesignPtr d = DesignData::Create();
        d->span = 2;
        const QVector<QVector3D> pts = {QVector3D(0, 0, 0), QVector3D(0, 0, 1000)};
        const QVector3D node(0, 0, 500);
        QVector<QVector3D> out;
        Points_At_Length(d.get(), pts, node, 0.5, 0, 1, out);
        QCOMPARE(out.size(), 2);
        // 0.5 m is 250 units from the node on either side.
        QVERIFY(qAbs(out[0].z() - 250) < 0.01);
        QVERIFY(qAbs(out[1].z() - 750) < 0.01);
        // Indices outside the list give nothing instead of a read past its end.
        Points_At_Length(d.get(), pts, node, 0.5, 0, 2, out);
        QVERIFY(out.isEmpty());
    }
};

KORVANE_TEST_MAIN_CORE(TestStations)
#include "tst_stations.moc"
