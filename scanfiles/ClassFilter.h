#pragma once
// The points of chosen classes (ReadSettings::classes) kept by a reader, and
// what it says of them: how many were kept and how many left out.
#include <cstdint>
#include <string>
#include <vector>

#include "ScanReaders.h"

namespace scanfiles {

class ClassFilter {
public:
    // Keeps every point where SETTINGS chooses no classes.
    explicit ClassFilter(const ReadSettings& settings);

    bool Active() const { return m_active; }
    // True when a point of class CLASS_ is kept (counted as kept or left out).
    bool Keep(unsigned class_) {
        const bool kept = !m_active || (class_ < m_classes.size() && m_classes[class_]);
        ++(kept ? m_kept : m_leftOut);
        return kept;
    }
    // True when points of CLASS_ are kept, counting nothing.
    bool Keeps(unsigned class_) const { return !m_active || (class_ < m_classes.size() && m_classes[class_]); }
    uint64_t Kept() const { return m_kept; }
    uint64_t LeftOut() const { return m_leftOut; }

    // "class 2", "classes 2 and 9", "classes 2, 6 and 9".
    std::string ClassesText() const;
    // "NAME: kept 1234 points of class 2, left out 5678 of other classes".
    std::string Note(const std::string& name) const;
    // "NAME: no point is of class 2 (all 5678 are of other classes)": the
    // refusal when none of TOTAL points was kept.
    std::string NoneKept(const std::string& name, uint64_t total) const;

private:
    bool m_active = false;
    std::vector<bool> m_classes;
    uint64_t m_kept = 0;
    uint64_t m_leftOut = 0;
};

// The refusal of --classes for a source that records no classes: "NAME:
// WHY: --classes cannot choose among its points" (WHY: "E57 files record no
// point classes").
std::string NoClassesError(const std::string& name, const std::string& why);

}  // namespace scanfiles
