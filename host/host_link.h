#pragma once
// The host's side of contract::HostLink: the scans a host holds in memory for
// the import, each under the name it answers at the import's file prompt, and
// what the import reported of its run. Registered for one import at a time.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PixScan.h"
#include "morvane_contract.h"

class MorvaneLink final : public contract::HostLink {
public:
    // Holds SCAN for the import that asks for PATH, the absolute path the
    // file prompt gives for the answer (ScanAnswer).
    void Offer(std::string path, pix::Scan scan);
    // Moves out the scan held for PATH; false when none is (any more).
    bool TakeScan(const CString& path, pix::Scan& scan) override;
    // Keeps a copy of OUTCOME for Outcome().
    void ImportEnded(const contract::ImportOutcome& outcome) override;
    // What the last import reported, or nothing when none has ended since the
    // link was made or forgotten.
    const std::optional<contract::ImportOutcome>& Outcome() const { return m_outcome; }
    void Forget() { m_outcome.reset(); }
    // How the import is to draw the scan (the defaults until set).
    void SetSettings(const contract::ImportSettings& settings) { m_settings = settings; }
    contract::ImportSettings Settings() const override { return m_settings; }

private:
    contract::ImportSettings m_settings;
    std::vector<std::pair<std::string, pix::Scan>> m_offered;
    std::optional<contract::ImportOutcome> m_outcome;
};

// Registers LINK in acrxSysRegistry() under contract::kHostLinkName for as
// long as the scope lives, so that only the import run meanwhile sees it.
class HostLinkScope {
public:
    explicit HostLinkScope(contract::HostLink& link);
    ~HostLinkScope();
    HostLinkScope(const HostLinkScope&) = delete;
    HostLinkScope& operator=(const HostLinkScope&) = delete;
};

// The path the file prompt gives for the answer NAME (absolute, normalised),
// under which a scan held in memory is offered and answered.
std::string ScanAnswer(const std::string& name);
