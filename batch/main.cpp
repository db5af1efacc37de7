// quolma-html: the word list to the HTML page without the windows, for scripts.
#include "batch/BatchRun.h"
#include "batch/CommandArguments.h"
#include "core/pipeline/StandardOutput.h"
#include "core/pipeline/StandardStreams.h"

int main(int argc, char **argv)
{
    GuardStandardStreams();
    UseBinaryStandardStreams();
    return RunBatch(CommandArguments(argc, argv));
}
