// The program's own start-up, ended at its first paint by FirstPaintExit.
#include "ui/StartQuolma.h"

int main(int argc, char **argv)
{
    return StartQuolma(argc, argv);
}
