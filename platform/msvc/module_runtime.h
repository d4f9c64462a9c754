// What the two entry points share: starting the module (its exit table,
// then its C++ initialisers) and finishing it (its exit functions).
#pragma once

namespace tintpal::msvc {

// Prepares the module's exit table and runs the C++ initialisers of every
// translation unit. False when the table cannot be had.
bool StartModule();

// Runs the functions registered through atexit (static destructors among
// them), the latest first.
void FinishModule();

// The module's own exit table (module_atexit.cpp).
bool InitializeExitTable();
void RunExitFunctions();

}  // namespace tintpal::msvc
