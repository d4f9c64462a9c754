// The console window that a program started from Explorer gets for itself.
#pragma once

namespace tool {

// Whether the console belongs to this program alone (Windows: started by a
// double click or a drop, not from a command prompt); never on Linux.
bool ConsoleIsOwn();

// Says so and waits until a key is pressed, so that the window stays open.
void WaitForKey();

}  // namespace tool
