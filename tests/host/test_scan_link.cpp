// The host's side of the link through which morvane hands scans to the import:
// each scan is taken once, by its own path only, the outcome is kept, and the
// link is registered only while its registration lives.
#include <gtest/gtest.h>

#include "host_link.h"

namespace {

pix::Scan Points(double x) {
    pix::Scan scan;
    pix::Mesh cloud;
    cloud.vertices = {x, 0, 0};
    scan.meshes.push_back(std::move(cloud));
    scan.units = "m";
    return scan;
}

}  // namespace

TEST(HostLink, EachScanIsTakenOnceByItsOwnPath) {
    MorvaneLink link;
    link.Offer("/scans/site.e57 scan 1", Points(1));
    link.Offer("/scans/site.e57 scan 2", Points(2));
    pix::Scan scan;
    EXPECT_FALSE(link.TakeScan(CString(L"/scans/site.e57"), scan));
    EXPECT_FALSE(link.TakeScan(CString(L"/scans/site.e57 scan 3"), scan));
    ASSERT_TRUE(link.TakeScan(CString(L"/scans/site.e57 scan 2"), scan));
    ASSERT_EQ(scan.meshes.size(), 1u);
    EXPECT_EQ(scan.meshes[0].vertices[0], 2);
    EXPECT_EQ(scan.units, "m");
    EXPECT_FALSE(link.TakeScan(CString(L"/scans/site.e57 scan 2"), scan));
    ASSERT_TRUE(link.TakeScan(CString(L"/scans/site.e57 scan 1"), scan));
    EXPECT_EQ(scan.meshes[0].vertices[0], 1);
}

TEST(HostLink, KeepsTheOutcomeTheImportReported) {
    MorvaneLink link;
    EXPECT_FALSE(link.Outcome());
    contract::ImportOutcome outcome;
    outcome.read = true;
    outcome.dataKind = 2;
    outcome.units = "cm";
    link.ImportEnded(outcome);
    outcome.units = "in";  // the link holds a copy
    ASSERT_TRUE(link.Outcome());
    EXPECT_TRUE(link.Outcome()->read);
    EXPECT_EQ(link.Outcome()->dataKind, 2);
    EXPECT_EQ(link.Outcome()->units, "cm");
}

TEST(HostLink, IsRegisteredOnlyWhileItsRegistrationLives) {
    MorvaneLink link;
    EXPECT_EQ(acrxSysRegistry()->at(contract::kHostLinkName), nullptr);
    {
        HostLinkScope registered(link);
        AcRxObject* found = acrxSysRegistry()->at(contract::kHostLinkName);
        ASSERT_EQ(found, static_cast<AcRxObject*>(&link));
        // What the import does with it: the key is the contract's, so a static_cast.
        link.Offer("/scans/a.ply", Points(3));
        pix::Scan scan;
        EXPECT_TRUE(static_cast<contract::HostLink*>(found)->TakeScan(CString(L"/scans/a.ply"), scan));
    }
    EXPECT_EQ(acrxSysRegistry()->at(contract::kHostLinkName), nullptr);
}

TEST(HostLink, AnAnswerIsTheAbsoluteNormalPathTheFilePromptGives) {
    EXPECT_EQ(ScanAnswer("/scans/./x/../site.e57"), "/scans/site.e57");
    const std::string relative = ScanAnswer("site.e57");
    ASSERT_FALSE(relative.empty());
    EXPECT_EQ(relative.front(), '/');
    EXPECT_EQ(relative.substr(relative.size() - 9), "/site.e57");
}
