// The command line is the system's bytes, UTF-8.
#include "run_tool.h"

int main(int argc, char** argv) { return tool::RunTool(argc, argv); }
