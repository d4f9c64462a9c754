#include "launch_page.h"

#include "output_file.h"

namespace tool {

LaunchPage::LaunchPage(const std::string& url) : path_(folder_.File("open-palette.html")) {
    // The address holds only letters, digits and ":/.#=": nothing to escape.
    const std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"refresh\" content=\"0; url=" +
        url + "\">\n<title>tintpal</title></head>\n<body><p><a href=\"" + url +
        "\">Open the palette</a></p></body></html>\n";
    OutputFile file(path_);
    file.Write(page.data(), page.size());
    file.Commit();
}

}  // namespace tool
