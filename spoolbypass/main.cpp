// spoolbypass PRINTER [SECOND-PRINTER]
//   One printer: switches it to direct printing. Exit code 1.
//   Two printers: also makes a local port named after the first printer's
//   port the second printer's port. Exit code 2.
//   No printer, or more than two: does nothing. Exit code 0.
// The exit code follows from the number of arguments alone.
#include "bypass_steps.h"

int wmain(int argc, wchar_t** argv) {
    switch (argc - 1) {
        case 1:
            spoolbypass::SetBypassMode(argv[1]);
            return 1;
        case 2:
            spoolbypass::BypassWithNewPort(argv[1], argv[2]);
            return 2;
        default:
            return 0;
    }
}
