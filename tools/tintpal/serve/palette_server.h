// The server of `tintpal serve`: the palette's working copy behind the page
// and its API, on a loopback port unless told to listen elsewhere.
#pragma once

#include <memory>
#include <string>

namespace tool {

class PaletteSession;

struct ServeOptions {
    std::string path;
    std::string address = "127.0.0.1";
    int port = 0;  // 0: a free port that the system chooses
};

class PaletteServer {
public:
    // Loads the palette and takes the port; a Failure when either fails.
    explicit PaletteServer(const ServeOptions& options);
    ~PaletteServer();
    PaletteServer(const PaletteServer&) = delete;
    PaletteServer& operator=(const PaletteServer&) = delete;

    int Port() const;
    const std::string& Token() const;
    // The address that opens the page: http://127.0.0.1:PORT/#token=TOKEN.
    std::string Url() const;
    PaletteSession& Session();

    // Answers requests until Stop; false when serving failed.
    bool Run();
    // Makes Run return once the requests being answered are done; safe from
    // any thread. Nothing read after it is carried out: the answers being
    // written go out, every other connection closes.
    void Stop();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tool
