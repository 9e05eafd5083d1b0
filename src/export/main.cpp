// quarvix-export: converts a log to CSV or WAV from a shell or a script.
#include <iostream>

#include "export/ExportCommand.h"

int main(int argc, char** argv) {
    return qv::RunExportCommand(argc, argv, QUARVIX_VERSION, std::cout, std::cerr);
}
