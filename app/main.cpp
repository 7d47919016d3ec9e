// The program: registers the families, builds the application object and hands it the command line.
#include "Families.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/system/FileSizeLimit.h"
#include "shell/OrvexApplication.h"

int main(int argc, char** argv)
{
    basic::keepFreedMemoryForReuse();
    sys::failWritesPastFileSizeLimit();
    app::registerAllFamilies();
    return shell::runOrvex(argc, argv);
}
