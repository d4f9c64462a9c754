// A console of the test program's own, which the programs it starts
// inherit; given up when the owner goes. Windows only.
#pragma once

#include <windows.h>

class OwnConsole {
public:
    OwnConsole() {
        FreeConsole();
        created_ = AllocConsole();
    }
    ~OwnConsole() {
        if (created_) FreeConsole();
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
    bool Created() const { return created_; }

private:
    bool created_ = false;
};
