#pragma once

#include <string>

// Asks the system to back all of a long string's reserved room with memory at
// once, in one call, rather than page by page as it is first written: a large
// load then takes one request instead of thousands of page faults. Short
// strings, and systems without such a request, are left alone.
//
// One of the two places where the core talks to the operating system directly.
void prefault(std::string &reserved);
