#pragma once
// Entry point of a test executable that holds several test classes (see korvane_test.h for
// what every test's entry point does).
#include "korvane_test.h"

#include <QMetaMethod>
#include <QSet>

#include <cstdio>
#include <vector>

namespace korvane_test {

// The test functions of a test class in their order: its private slots other than the
// fixtures and the data tables.
inline QStringList Test_Functions(const QMetaObject &meta)
{
    static const QSet<QString> fixtures = {QStringLiteral("initTestCase"), QStringLiteral("initTestCase_data"),
                                           QStringLiteral("cleanupTestCase"), QStringLiteral("init"),
                                           QStringLiteral("cleanup")};
    QStringList names;
    for (int m = meta.methodOffset(); m < meta.methodCount(); ++m) {
        const QMetaMethod method = meta.method(m);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && !fixtures.contains(name) && !name.endsWith(QLatin1String("_data")))
            names << name;
    }
    return names;
}

// Several test classes in one executable, run one after the other in one work folder.
// Test functions named on the command line ("name" or "name:tag") go to the class that has
// them; a class none of whose functions is named does not run. Without names every class
// runs all its functions. -functions lists the functions of every class.
template <class App, class... TestClasses> int Run_Classes(int argc, char **argv)
{
    gsl_set_error_handler_off();
    App app(argc, argv);
    if constexpr (std::is_same_v<App, QApplication>)
        app.setAttribute(Qt::AA_Use96Dpi, true);
    const Work_Folder_Guard work;
    if (!work.Valid()) {
        std::fprintf(stderr, "no temporary work folder\n");
        return 1;
    }
    const QStringList all = (Test_Functions(TestClasses::staticMetaObject) + ...);
    for (int k = 1; k < argc; ++k)
        if (qstrcmp(argv[k], "-functions") == 0) {
            for (const QString &name : all)
                std::printf("%s()\n", qPrintable(name));
            return 0;
        }
    auto named = [&](int k) {
        const QString arg = QString::fromLocal8Bit(argv[k]);
        return !arg.startsWith(QLatin1Char('-')) && all.contains(arg.section(QLatin1Char(':'), 0, 0));
    };
    bool anyNamed = false;
    for (int k = 1; k < argc; ++k)
        anyNamed = anyNamed || named(k);
    int status = 0;
    auto one = [&](auto &&tc) {
        const QStringList own = Test_Functions(*tc.metaObject());
        QList<QByteArray> kept;
        bool ownNamed = false;
        for (int k = 0; k < argc; ++k) {
            const bool mine = k > 0 && named(k)
                              && own.contains(QString::fromLocal8Bit(argv[k]).section(QLatin1Char(':'), 0, 0));
            ownNamed = ownNamed || mine;
            if (k == 0 || !named(k) || mine)
                kept << QByteArray(argv[k]);
        }
        if (anyNamed && !ownNamed)
            return;
        std::vector<char *> args;
        for (QByteArray &a : kept)
            args.push_back(a.data());
        status |= QTest::qExec(&tc, int(args.size()), args.data());
    };
    (one(TestClasses()), ...);
    return status;
}

}  // namespace korvane_test

#define KORVANE_TEST_MAIN_CLASSES(...)                                                  \
    int main(int argc, char **argv)                                                     \
    {                                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                      \
        return korvane_test::Run_Classes<QApplication, __VA_ARGS__>(argc, argv);        \
    }
