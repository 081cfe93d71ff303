#include "ZRStartup.h"

int main(int argc, char* argv[])
{
    return ZRStartup::main(argc, argv);
}
