// The main of test binaries that need Qt SQL (drivers load only under a QCoreApplication) or the
// shared PostgreSQL cluster: list this file in the test's SOURCES instead of using gtest_main.
#include "tests/support/PostgresCluster.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {
class ClusterCleanup : public testing::Environment {
public:
    void TearDown() override { testsupport::PostgresCluster::stopShared(); }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ClusterCleanup);
    return RUN_ALL_TESTS();
}
