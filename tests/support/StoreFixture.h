// A fresh process whose writable directory is a temporary folder, for tests of the
// key-value store and of the settings kept in it.
#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace test {

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Closes the store; the next read opens the same database again, as a new process.
    static void restart();
    std::string databasePath() const { return dir.path() + "settings.sqlite"; }

    TempDir dir;
};

} // namespace test
