#pragma once
// The host programs' side of the link to the import (contract::HostLink):
// what the import reports of its run is kept here for the host to read.
#include <optional>

#include "morvane_contract.h"

class MorvaneLink : public contract::HostLink {
public:
    bool TakeScan(const CString& path, pix::Scan& scan) override;
    void ImportEnded(const contract::ImportOutcome& outcome) override;

    // What the last import reported, or nothing when none has ended since the
    // link was made or forgotten.
    const std::optional<contract::ImportOutcome>& Outcome() const { return m_outcome; }
    void Forget() { m_outcome.reset(); }

private:
    std::optional<contract::ImportOutcome> m_outcome;
};

// Offers LINK to the import while the scope lasts: registered under the
// contract's name in the system registry, and taken away again at the end.
class HostLinkScope {
public:
    explicit HostLinkScope(MorvaneLink& link);
    ~HostLinkScope();
    HostLinkScope(const HostLinkScope&) = delete;
    HostLinkScope& operator=(const HostLinkScope&) = delete;
};
