#pragma once
// Common entry point of every QtTest executable: GSL's default error handler
// aborts the process, so it is switched off before any test runs.
#include <QtTest>
#include <QApplication>
#include <gsl/gsl_errno.h>

#define KORVANE_TEST_MAIN(TestClass)                                   \
    int main(int argc, char **argv)                                    \
    {                                                                  \
        gsl_set_error_handler_off();                                   \
        QApplication app(argc, argv);                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                       \
        TestClass tc;                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                     \
        return QTest::qExec(&tc, argc, argv);                          \
    }

#define KORVANE_TEST_MAIN_CORE(TestClass)                              \
    int main(int argc, char **argv)                                    \
    {                                                                  \
        gsl_set_error_handler_off();                                   \
        QCoreApplication app(argc, argv);                              \
        TestClass tc;                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                     \
        return QTest::qExec(&tc, argc, argv);                          \
    }
