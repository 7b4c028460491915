#pragma once
// The message boxes shown so far, kept for tests.
namespace cad::messageboxes {

void Reset();

}  // namespace cad::messageboxes
