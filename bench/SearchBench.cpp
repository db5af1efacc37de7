// One keystroke in the headword list's search box: every entry of a
// million-entry list tried against the text typed so far. The goal is 0.3 s
// a keystroke, so that typing stays responsive.
#include "Readings.h"

#include "core/list/EntrySearch.h"
#include "core/list/WordListReader.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

constexpr std::size_t kEntries = 1'000'000;

// A list as bench/make_wordlist makes them: varied readings, one headword and
// part of speech, a short body line each.
const WordList &MillionEntries()
{
    static const WordList list = [] {
        const std::vector<std::string> readings = makeReadings(kEntries, 3);
        std::string text;
        text.reserve(kEntries * 60);
        for (const std::string &reading : readings)
            text +=
                "*" + reading + "#\x8C\xA9\x8F\x6F\x82\xB5@\x96\xBC\r\n\x96\x7B\x95\xB6 <B>ex</B> text\r\n";
        std::istringstream in(text);
        return ReadWordList(in, ReadOptions{.maxEntries = 0});
    }();
    return list;
}

// The text typed so far, in Shift_JIS: か, かき (which folds to カキ), and a
// headword's character that every entry holds.
void BM_SearchOneKeystroke(benchmark::State &state, std::string typed)
{
    const WordList &list = MillionEntries();
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<std::uint32_t> places = EntrySearch(typed, TextEncoding::ShiftJis).find(list);
        found = places.size();
        benchmark::DoNotOptimize(places.data());
    }
    state.counters["entries"] = static_cast<double>(list.size());
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_SearchOneKeystroke, OneKana, std::string("\x82\xA9"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchOneKeystroke, TwoKana, std::string("\x82\xA9\x82\xAB"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchOneKeystroke, EveryHeadword, std::string("\x8C\xA9"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchOneKeystroke, Nothing, std::string("xyz"))->Unit(benchmark::kMillisecond);

} // namespace
