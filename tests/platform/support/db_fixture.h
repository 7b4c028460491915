#pragma once
// A fresh drawing per test, set as the working database, with no events,
// no faults and recording off afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "cad/db.h"
#include "cad/dbents.h"
#include "cad/testing.h"

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Model space, opened with MODE; the caller closes it.
    AcDbBlockTableRecord* openModelSpace(AcDb::OpenMode mode = AcDb::kForWrite);
    // Appends ENTITY to model space and closes it; answers the append status.
    Acad::ErrorStatus place(AcDbEntity* entity);
    // Adds a layer named NAME and answers its id.
    AcDbObjectId addLayer(const wchar_t* name);

    std::unique_ptr<AcDbDatabase> db;
};
