#include "PatchwellMain.h"

int main(int argc, char* argv[])
{
    return patchwellMain(argc, argv);
}
