#include "host_link.h"

bool MorvaneLink::TakeScan(const CString&, pix::Scan&) { return false; }

void MorvaneLink::ImportEnded(const contract::ImportOutcome& outcome) { m_outcome = outcome; }

HostLinkScope::HostLinkScope(MorvaneLink& link) { acrxSysRegistry()->atPut(contract::kHostLinkName, &link); }

HostLinkScope::~HostLinkScope() { acrxSysRegistry()->atPut(contract::kHostLinkName, nullptr); }
