// A peer's way to sort a word list's readings: ICU's Japanese collator makes a
// sort key for each (from the Shift_JIS bytes), then the keys are sorted.
// Prints the seconds those two steps take, to set beside the whole pipeline.
// The readings are make_wordlist's own, so both sort the same list.
// Usage: icu_sort ENTRIES
#include "Readings.h"

#include <unicode/coll.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: icu_sort ENTRIES\n");
        return 2;
    }
    const auto readings = makeReadings(std::strtoull(argv[1], nullptr, 10), 3);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("ja"), status));
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("Shift_JIS", &status),
                                                                       &ucnv_close);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "no Japanese collator or Shift_JIS converter\n");
        return 1;
    }
    collator->setStrength(icu::Collator::PRIMARY); // as our key: base letters only

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> keys;
    keys.reserve(readings.size());
    UChar text[128];
    uint8_t key[256];
    for (const std::string &reading : readings) {
        const int32_t length = ucnv_toUChars(converter.get(), text, 128, reading.data(),
                                             static_cast<int32_t>(reading.size()), &status);
        const int32_t size = collator->getSortKey(text, length, key, sizeof key);
        keys.emplace_back(reinterpret_cast<const char *>(key), static_cast<std::size_t>(size));
    }
    std::stable_sort(keys.begin(), keys.end());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.6f\n", took.count());
    return 0;
}
