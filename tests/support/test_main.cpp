#include <gtest/gtest.h>

#include "support/every_backend.h"
#include "support/private_home.h"

// The main of every test program but the window's.
int main(int argc, char** argv)
{
    zorvi::testing::use_private_home();
    zorvi::testing::use_build_plugins();
    zorvi::testing::use_every_backend();
    ::testing::InitGoogleTest(&argc, argv);
    return zorvi::testing::end_test_program(RUN_ALL_TESTS());
}
