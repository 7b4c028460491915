#pragma once
// A running host for tests of the module's routines: a fresh drawing, a
// private settings store and recorded host calls for every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/db.h"
#include "cad/dbents.h"
#include "cad/testing.h"

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes TEXT to a file named NAME in the test's folder; returns its path.
    std::filesystem::path WriteFile(const std::string& name, const std::string& text) const;
    // The entities of model space in drawing order.
    static std::vector<AcDbEntity*> ModelSpace();
    template <class T>
    static std::vector<T*> ModelSpaceOf() {
        std::vector<T*> out;
        for (AcDbEntity* e : ModelSpace())
            if (auto* t = dynamic_cast<T*>(e)) out.push_back(t);
        return out;
    }
    // The settings store file's content, or "" when there is none.
    std::string StoreText() const;

    std::filesystem::path dir;
    std::filesystem::path store;
};

// The host process for every test of the binary: started once.
void StartTestHost();
