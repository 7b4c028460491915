/*
 * Hands scans held in memory to the import by path, keeps the outcome it reports, and registers
 * the link for a scope.
 */
#include "host_link.h"

#include "fileio/path_text.h"

void MorvaneLink::Offer(std::string path, pix::Scan scan) { m_offered.emplace_back(std::move(path), std::move(scan)); }

bool MorvaneLink::TakeScan(const CString& path, pix::Scan& scan) {
    const std::string wanted = path.ToUtf8();
    for (auto it = m_offered.begin(); it != m_offered.end(); ++it) {
        if (it->first != wanted) continue;
        scan = std::move(it->second);
        // Each offer is handed out once; of two under one path, the earlier goes first.
        m_offered.erase(it);
        return true;
    }
    return false;
}

void MorvaneLink::ImportEnded(const contract::ImportOutcome& outcome) { m_outcome = outcome; }

HostLinkScope::HostLinkScope(contract::HostLink& link) { acrxSysRegistry()->atPut(contract::kHostLinkName, &link); }

// Clears the entry without restoring an earlier link, so scopes must not be nested.
HostLinkScope::~HostLinkScope() { acrxSysRegistry()->atPut(contract::kHostLinkName, nullptr); }

// The file prompt makes its answer absolute the same way.
std::string ScanAnswer(const std::string& name) { return fileio::AbsolutePath(name); }
