#pragma once
// Symbols of the platform library (and of a module's entry points) that other
// binaries may see. Everything else is built with hidden visibility.
#define CAD_API __attribute__((visibility("default")))
#define CAD_EXPORT_C extern "C" __attribute__((visibility("default")))
