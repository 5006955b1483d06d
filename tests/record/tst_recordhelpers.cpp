/*
 * Checks the helpers that convert between metres and model units and derive the hang height, chord
 * ratio, pilot point and design side from a record. Half the span equals 1000 units, so the scale
 * depends on the record passed in. Pilot_Point and Set_Design_Side also store their result in that
 * record.
 */
#include "korvane_test.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

class TestRecordHelpers : public QObject {
    Q_OBJECT
private slots:
    void unitConversion_data()
    {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("units");
        QTest::addColumn<double>("metres");
        QTest::newRow("span 12, half span") << 12.0 << 1000.0 << 6.0;
        QTest::newRow("span 12, 250 units") << 12.0 << 250.0 << 1.5;
        // Half the span is 4.75 m, so 400 units are 0.4 * 4.75 = 1.9 m.
        QTest::newRow("span 9.5, 400 units") << 9.5 << 400.0 << 1.9;
        QTest::newRow("span 12, negative") << 12.0 << -500.0 << -3.0;
    }
    void unitConversion()
    {
        QFETCH(double, span);
        QFETCH(double, units);
        QFETCH(double, metres);
        const DesignPtr d = DesignData::Create();
        d->span = span;
        QVERIFY(qAbs(To_Metres(d.get(), units) - metres) < 1e-12);
        QVERIFY(qAbs(From_Metres(d.get(), metres) - units) < 1e-9);
    }

    void hangHeightAndChordRatio()
    {
        const DesignPtr d = DesignData::Create();
        d->span = 12;
        d->hangHeight = 7;
        QVERIFY(qAbs(Hang_Height_Model(d.get()) - 7000.0 / 6.0) < 1e-9);
        // Selects the reference chord: rib 10 gives 300 / 400 = 0.75, and rib 1 measured against
        // itself gives 1.
        d->firstRib = 1;
        d->ribChord[1] = 400;
        d->ribChord[10] = 300;
        QCOMPARE(Chord_Ratio(d.get(), 10), 0.75);
        QCOMPARE(Chord_Ratio(d.get(), 1), 1.0);
    }

    void pilotPointAndSide()
    {
        const DesignPtr d = DesignData::Create();
        d->pilotDisplacement = 0.9;
        d->carabinerDistance = 0.44;
        d->hangHeight = 6.5;
        const QVector3D p = Pilot_Point(d.get());
        // The sideways part is half the carabiner distance, 0.44 / 2 = 0.22, and the hang height
        // is negated.
        QCOMPARE(p, QVector3D(0.9f, 0.22f, -6.5f));
        QCOMPARE(d->pilotPoint, p);
        Set_Design_Side(d.get(), 'D');
        QCOMPARE(d->designSide, 1);
        Set_Design_Side(d.get(), 'U');
        QCOMPARE(d->designSide, 0);
        // A letter other than D or U overwrites the earlier side with -1 instead of leaving it in
        // place.
        Set_Design_Side(d.get(), 'X');
        QCOMPARE(d->designSide, -1);
    }
};

KORVANE_TEST_MAIN_CORE(TestRecordHelpers)
#include "tst_recordhelpers.moc"
