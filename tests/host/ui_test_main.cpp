// main() of the host's widget tests: offscreen toolkit and one demo server for all cases.
#include "tests/host/ui_test_main.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace hosttest {
namespace {
DemoServer* shared = nullptr;
}

DemoServer& SharedServer() {
    if (!shared) shared = new DemoServer;
    return *shared;
}

}  // namespace hosttest

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    delete hosttest::shared;
    return rc;
}
