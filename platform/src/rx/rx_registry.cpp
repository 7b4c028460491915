#include "cad/rx.h"

AcRxObject::~AcRxObject() = default;

AcRxObject* AcRxDictionary::at(const wchar_t* key) const {
    if (!key) return nullptr;
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second;
}

void AcRxDictionary::atPut(const wchar_t* key, AcRxObject* object) {
    if (!key) return;
    if (object)
        m_entries[key] = object;
    else
        m_entries.erase(key);
}

AcRxDictionary* acrxSysRegistry() {
    static AcRxDictionary registry;
    return &registry;
}

// The host keeps no runtime class tree of its own: classes are C++ classes.
void acrxBuildClassHierarchy() {}
