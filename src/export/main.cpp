// quarvix-export: converts a log to CSV or WAV from a shell or a script.
#include <iostream>

#include "export/ExportCommand.h"
#include "platform/Translation.h"

int main(int argc, char** argv) {
    qv::UseCommandLineTranslations();
    return qv::RunExportCommand(argc, argv, QUARVIX_VERSION, std::cout, std::cerr);
}
