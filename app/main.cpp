// The program: builds the application object and hands it the command line.
#include "shell/OrvexApplication.h"

int main(int argc, char** argv)
{
    return shell::runOrvex(argc, argv);
}
