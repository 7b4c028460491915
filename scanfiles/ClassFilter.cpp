/*
 * Words what a reader says of the points it kept, from the chosen classes and the counts that Keep
 * gathers. Note is right only once every point has gone through Keep; NoneKept takes its total
 * from the caller and needs no counting.
 */
#include "ClassFilter.h"

namespace scanfiles {

ClassFilter::ClassFilter(const ReadSettings& settings) {
    // Without chosen classes the filter stays inactive and m_classes empty, which Keep and Keeps
    // take as every class.
    if (!settings.classes) return;
    m_active = true;
    m_classes = *settings.classes;
}

std::string ClassFilter::ClassesText() const {
    // The flags are indexed by class number, so the numbers come out ascending.
    std::vector<size_t> chosen;
    for (size_t c = 0; c < m_classes.size(); ++c)
        if (m_classes[c]) chosen.push_back(c);
    if (chosen.size() == 1) return "class " + std::to_string(chosen[0]);
    std::string text = "classes ";
    for (size_t k = 0; k < chosen.size(); ++k)
        text += (k == 0 ? "" : k + 1 == chosen.size() ? " and " : ", ") + std::to_string(chosen[k]);
    return text;
}

std::string ClassFilter::Note(const std::string& name) const {
    return name + ": kept " + std::to_string(m_kept) + (m_kept == 1 ? " point of " : " points of ") + ClassesText() +
           ", left out " + std::to_string(m_leftOut) + " of other classes";
}

std::string ClassFilter::NoneKept(const std::string& name, uint64_t total) const {
    return name + ": no point is of " + ClassesText() + " (all " + std::to_string(total) +
           " are of other classes): nothing to read";
}

std::string NoClassesError(const std::string& name, const std::string& why) {
    return name + ": " + why + ": --classes cannot choose among its points";
}

}  // namespace scanfiles
