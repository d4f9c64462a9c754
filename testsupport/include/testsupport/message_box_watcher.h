// Reads and dismisses the message boxes that the calling thread shows, so
// that one test source checks them on both targets. On Windows a watcher
// thread reads and answers each box of the calling thread once it is visible
// (message_box_reader.h); on Linux the platform stand-in has recorded every
// box and answered OK itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform.h"

struct SeenMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    // The MB_ button and icon flags. On Windows they are read back from the
    // box's controls; only the common combinations are recognised.
    UINT style;
};

class MessageBoxWatcher {
public:
    // Starts watching the boxes of the calling thread.
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    // Stops watching; the boxes seen since the start, oldest first.
    std::vector<SeenMessageBox> Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};
