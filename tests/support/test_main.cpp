// main() of the test executables that may use the shared PostgreSQL cluster: stops it
// when the tests end.
#include "tests/support/pg_cluster.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::PgEnvironment);
    return RUN_ALL_TESTS();
}
