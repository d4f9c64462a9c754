// Sets up a printer under Wine whose device mode carries the driver's
// private block, so that tintpal's Print can be run by hand or by scripts:
//
//   test_printer add NAME OUTPUT.ps   the test driver (its configuration DLL
//                                     beside this program) and a printer NAME
//                                     that prints into OUTPUT.ps
//   test_printer remove NAME
//
// Exit code 0 when done, 1 when the spooler refused, 2 for bad usage.
#include <windows.h>

#include <cstdio>
#include <string>

#include "testsupport/wine_printers.h"

namespace {

const wchar_t kDriverName[] = L"Tintpal Test Driver";

std::wstring BesideThisProgram(const wchar_t* file) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + file;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring verb = argc > 1 ? argv[1] : L"";
    if (verb == L"add" && argc == 4) {
        if (!wine_printers::InstallPostScriptDriver(kDriverName,
                                                    BesideThisProgram(L"tintpal_test_driver.dll"))) {
            std::fprintf(stderr, "test_printer: cannot install the test printer driver\n");
            return 1;
        }
        if (!wine_printers::AddPrinterQueue(argv[2], kDriverName, argv[3])) {
            std::fprintf(stderr, "test_printer: cannot add the printer\n");
            return 1;
        }
        return 0;
    }
    if (verb == L"remove" && argc == 3) return wine_printers::DeletePrinterQueue(argv[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: test_printer add NAME OUTPUT.ps | test_printer remove NAME\n");
    return 2;
}
