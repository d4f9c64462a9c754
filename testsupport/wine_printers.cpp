#include "testsupport/wine_printers.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include "unique_handle.h"

namespace wine_printers {
namespace {

namespace fs = std::filesystem;

using platform::UniqueKernelObject;
using platform::UniqueModule;
using platform::UniquePrinter;

// Held while a driver is installed or a printer added or deleted, across the
// test programs that share the prefix: each install rewrites the driver's
// files, which adding a printer in another program reads.
class SetupLock {
public:
    SetupLock() : mutex_(CreateMutexW(nullptr, FALSE, L"wine_test_printers setup")) {
        if (mutex_) WaitForSingleObject(mutex_.get(), INFINITE);
    }
    ~SetupLock() {
        if (mutex_) ReleaseMutex(mutex_.get());
    }
    SetupLock(const SetupLock&) = delete;
    SetupLock& operator=(const SetupLock&) = delete;

private:
    UniqueKernelObject mutex_;
};

UniquePrinter OpenPrinter(const std::wstring& name, ACCESS_MASK access) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, &defaults)) return {};
    return UniquePrinter(printer);
}

// The two-call pattern of the spooler's listing functions: ask for the
// size, then read into a buffer of that size, again while another program
// makes the list grow in between. Empty when the read fails.
template <class Read>
std::vector<BYTE> ReadSized(Read read) {
    DWORD needed = 0;
    read(nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    while (!buffer.empty() && !read(buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
        buffer.resize(needed);
    }
    return buffer;
}

// Wine's generic PPD is resource PPDFILE #1 of winspool.drv.
bool WriteGenericPpd(const fs::path& file) {
    const UniqueModule winspool(LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    HRSRC found = winspool ? FindResourceW(winspool.get(), MAKEINTRESOURCEW(1), L"PPDFILE") : nullptr;
    const void* bytes = found ? LockResource(LoadResource(winspool.get(), found)) : nullptr;
    if (!bytes) return false;
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(bytes), SizeofResource(winspool.get(), found));
    return out.good();
}

// Owns a scratch folder under the temporary folder.
class ScratchFolder {
public:
    ScratchFolder() : path_(fs::temp_directory_path() / UniqueName(L"wine-printers")) {
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

std::wstring UniqueName(const std::wstring& prefix) {
    static std::atomic<unsigned> counter{0};
    return prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
}

bool InstallPostScriptDriver(const std::wstring& driverName, const std::wstring& configFile) {
    // The spooler copies the files into its driver folder, so the PPD only
    // has to live until the call returns.
    ScratchFolder scratch;
    const fs::path ppd = scratch.Path() / L"generic.ppd";
    if (!WriteGenericPpd(ppd)) return false;

    std::wstring name = driverName, environment = L"Windows x64", driver = L"wineps.drv";
    std::wstring data = ppd.wstring(), config = configFile.empty() ? driver : configFile, dataType = L"RAW";
    DRIVER_INFO_3W info = {};
    info.cVersion = 3;
    info.pName = name.data();
    info.pEnvironment = environment.data();
    info.pDriverPath = driver.data();
    info.pDataFile = data.data();
    info.pConfigFile = config.data();
    info.pDefaultDataType = dataType.data();
    SetupLock lock;
    return AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info),
                               APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY);
}

bool ReadPrinterState(const std::wstring& printerName, PrinterState* state) {
    UniquePrinter printer = OpenPrinter(printerName, PRINTER_READ);
    if (!printer) return false;
    std::vector<BYTE> buffer = ReadSized([&](BYTE* bytes, DWORD size, DWORD* needed) {
        return GetPrinterW(printer.get(), 2, bytes, size, needed);
    });
    if (buffer.empty()) return false;
    const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    state->attributes = info.Attributes;
    state->status = info.Status;
    state->port = info.pPortName ? info.pPortName : L"";
    return true;
}

bool AddPrinterQueue(const std::wstring& name, const std::wstring& driverName, const std::wstring& port,
                     DWORD attributes) {
    // Wine opens no printer that lacks a port, print processor or data type.
    std::wstring printer = name, driver = driverName, portName = port, processor = L"winprint",
                 dataType = L"RAW";
    PRINTER_INFO_2W info = {};
    info.pPrinterName = printer.data();
    info.pDriverName = driver.data();
    info.pPortName = portName.data();
    info.pPrintProcessor = processor.data();
    info.pDatatype = dataType.data();
    info.Attributes = attributes;
    // AddPrinterW hands back an open handle to the new printer.
    SetupLock lock;
    UniquePrinter added(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
    return static_cast<bool>(added);
}

bool DeletePrinterQueue(const std::wstring& name) {
    SetupLock lock;
    UniquePrinter printer = OpenPrinter(name, PRINTER_ALL_ACCESS);
    if (!printer || !DeletePrinter(printer.get())) return false;
    // The tests' configuration DLL keeps a copy of each device mode that it
    // merged in the temporary folder; it goes with its printer.
    wchar_t folder[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length > 0 && length < MAX_PATH) DeleteFileW((folder + (L"devmode-" + name) + L".bin").c_str());
    return true;
}

ScopedPrinter::ScopedPrinter(const std::wstring& name, const std::wstring& driverName,
                             const std::wstring& port, DWORD attributes)
    : name_(name), added_(AddPrinterQueue(name, driverName, port, attributes)) {}

ScopedPrinter::~ScopedPrinter() {
    if (added_) DeletePrinterQueue(name_);
}

std::string ScopedPrinter::NarrowName() const {
    int bytes = WideCharToMultiByte(CP_ACP, 0, name_.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(bytes > 0 ? bytes : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, name_.c_str(), -1, narrow.data(), bytes, nullptr, nullptr);
    narrow.pop_back();  // the terminating zero
    return narrow;
}

ScopedLocalPort::~ScopedLocalPort() {
    // Never asks the monitor about a nameless port: Wine would store it.
    if (name_.empty() || !PortExists(name_)) return;
    UniquePrinter monitor = OpenPrinter(L",XcvMonitor Local Port", SERVER_ACCESS_ADMINISTER);
    if (!monitor) return;
    DWORD needed = 0, status = 0;
    XcvDataW(monitor.get(), L"DeletePort", reinterpret_cast<BYTE*>(name_.data()),
             static_cast<DWORD>((name_.size() + 1) * sizeof(wchar_t)), nullptr, 0, &needed, &status);
}

std::vector<std::wstring> ListPorts() {
    DWORD count = 0;
    std::vector<BYTE> buffer = ReadSized([&](BYTE* bytes, DWORD size, DWORD* needed) {
        return EnumPortsW(nullptr, 1, bytes, size, needed, &count);
    });
    std::vector<std::wstring> names;
    if (buffer.empty()) return names;
    const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) names.push_back(ports[i].pName ? ports[i].pName : L"");
    return names;
}

bool PortExists(const std::wstring& name) {
    for (const std::wstring& port : ListPorts()) {
        if (port == name) return true;
    }
    return false;
}

}  // namespace wine_printers
