#pragma once

#include <QApplication>
#include <QtTest>

// The main function of a test executable that uses Qt WebEngine: the shared
// OpenGL contexts WebEngine needs are switched on before the application object
// exists. Use in place of QTEST_MAIN.
#define ZR_WEBENGINE_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
