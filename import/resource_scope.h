#pragma once
// Makes a module's resources current for the host while the scope lasts:
// pushes the handle on construction and pops it exactly once on destruction.
#include "cad/ap.h"

class ResourceScope {
public:
    explicit ResourceScope(HINSTANCE instance) { acDocManagerPtr()->pushResourceHandle(instance); }
    ~ResourceScope() { acDocManagerPtr()->popResourceHandle(); }
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;
};
