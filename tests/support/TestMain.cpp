// Test main for the headless test programs: a fresh temporary HOME, then a QCoreApplication so
// that the main queue exists, then GoogleTest.
#include "TestMainCommon.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    sv::test::setUpProcessHome();
    return sv::test::runAllTests<QCoreApplication>(argc, argv);
}
