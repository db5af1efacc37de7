/*
 * Hands the command line to StartQuolma and exits with its result.
 */
#include "ui/StartQuolma.h"

int main(int argc, char **argv)
{
    return StartQuolma(argc, argv);
}
