// Runs spoolbypass.exe, which sits beside the test program, as a child
// process: captures its standard streams byte for byte and reads and answers
// OK to every message box it shows, from outside the child.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "testsupport/message_box_reader.h"

struct ProgramRun {
    bool ended;  // false when the program had to be stopped
    DWORD exitCode;
    std::string output;  // standard output
    std::string errors;  // standard error
    std::vector<ShownBox> boxes;
};

// The path of spoolbypass.exe.
std::wstring SpoolBypassPath();

// The arguments must not contain quotation marks.
ProgramRun RunSpoolBypass(const std::vector<std::wstring>& arguments);
