/*
 * Holds one current handle and a stack of the handles it replaced. Push saves the current one,
 * even when null, and Pop puts it back, while Set replaces it without touching the stack. A null
 * current handle makes Current answer with the host's record.
 */
#include "rx/resource_handle.h"

#include <vector>

#include "rx/module_record.h"

namespace {

struct Handles {
    HINSTANCE current = nullptr;
    std::vector<HINSTANCE> saved;
};

Handles& TheHandles() {
    static Handles handles;
    return handles;
}

}  // namespace

namespace cad::resourcehandle {

HINSTANCE Current() {
    HINSTANCE current = TheHandles().current;
    return current ? current : modules::HostInstance();
}

void Set(HINSTANCE instance) { TheHandles().current = instance; }

void Push(HINSTANCE instance) {
    TheHandles().saved.push_back(TheHandles().current);
    TheHandles().current = instance;
}

bool Pop() {
    Handles& h = TheHandles();
    if (h.saved.empty()) return false;
    h.current = h.saved.back();
    h.saved.pop_back();
    return true;
}

void Reset() {
    TheHandles().current = nullptr;
    TheHandles().saved.clear();
}

}  // namespace cad::resourcehandle
