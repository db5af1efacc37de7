// Micro-benchmarks of the core, with ICU's Japanese collator as the baseline
// for reading normalisation.
#include "Readings.h"

#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"
#include "core/reading/ReadingForms.h"

#include <benchmark/benchmark.h>
#include <unicode/coll.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace {

constexpr std::size_t kReadingCount = 1'000'000;

const std::vector<std::string> &readings()
{
    static const std::vector<std::string> all = makeReadings(kReadingCount);
    return all;
}

// Our katakana reading and sort key for a million readings, as a load makes them.
void BM_NormaliseReadings(benchmark::State &state)
{
    const auto &input = readings();
    for (auto _ : state)
        for (const std::string &reading : input)
            benchmark::DoNotOptimize(NormaliseReading(reading));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_NormaliseReadings)->Unit(benchmark::kMillisecond);

// The same through the scalar pass alone, which processors without the
// vector pass take (the figure above is the vector pass where there is one).
void BM_NormaliseReadingsScalar(benchmark::State &state)
{
    const auto &input = readings();
    for (auto _ : state)
        for (const std::string &reading : input)
            benchmark::DoNotOptimize(
                NormaliseReadingWith(ReadingPass::Scalar, reading, ReadingSource::AsTyped));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_NormaliseReadingsScalar)->Unit(benchmark::kMillisecond);

// The floor under the figure above: only copying each reading into two new
// strings, which any normalisation that returns both forms must do.
void BM_CopyReadingsTwice(benchmark::State &state)
{
    const auto &input = readings();
    for (auto _ : state)
        for (const std::string &reading : input)
            benchmark::DoNotOptimize(ReadingForms{reading, reading});
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_CopyReadingsTwice)->Unit(benchmark::kMillisecond);

// ICU's collator for "ja" at primary strength: our key, too, tells apart only
// the base letters (voiced, small and plain kana sort alike), so this is the
// like-for-like baseline; ICU's tertiary default builds longer keys.
std::unique_ptr<icu::Collator> japanesePrimaryCollator(UErrorCode &status)
{
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("ja"), status));
    if (U_SUCCESS(status))
        collator->setStrength(icu::Collator::PRIMARY);
    return collator;
}

// Baseline: ICU's Japanese collator makes sort keys for the same readings,
// given already as UTF-16 so that only the collation is timed.
void BM_IcuJapaneseSortKeys(benchmark::State &state)
{
    std::vector<icu::UnicodeString> input;
    input.reserve(kReadingCount);
    for (const std::string &reading : readings())
        input.emplace_back(reading.data(), static_cast<int32_t>(reading.size()), "Shift_JIS");
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator = japanesePrimaryCollator(status);
    if (U_FAILURE(status)) {
        state.SkipWithError("no Japanese collator");
        return;
    }
    uint8_t key[256];
    for (auto _ : state)
        for (const icu::UnicodeString &reading : input)
            benchmark::DoNotOptimize(collator->getSortKey(reading, key, sizeof key));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_IcuJapaneseSortKeys)->Unit(benchmark::kMillisecond);

// The same from the Shift_JIS bytes the readings are: ICU must first convert them.
void BM_IcuJapaneseSortKeysFromShiftJis(benchmark::State &state)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator = japanesePrimaryCollator(status);
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("Shift_JIS", &status),
                                                                       &ucnv_close);
    if (U_FAILURE(status)) {
        state.SkipWithError("no Japanese collator or Shift_JIS converter");
        return;
    }
    UChar text[128];
    uint8_t key[256];
    for (auto _ : state)
        for (const std::string &reading : readings()) {
            const int32_t length = ucnv_toUChars(converter.get(), text, 128, reading.data(),
                                                 static_cast<int32_t>(reading.size()), &status);
            benchmark::DoNotOptimize(collator->getSortKey(text, length, key, sizeof key));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(readings().size()));
}
BENCHMARK(BM_IcuJapaneseSortKeysFromShiftJis)->Unit(benchmark::kMillisecond);

// Entries view their text; these entries view text kept here for the whole run.
std::string_view kept(std::string text)
{
    static std::deque<std::string> texts;
    return texts.emplace_back(std::move(text));
}

std::vector<Entry> hundredEntries(std::size_t bodySize)
{
    const auto keys = makeReadings(kMaxEntries, 7);
    std::vector<Entry> entries(kMaxEntries);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        entries[k].reading = kept(keys[k]);
        entries[k].sortKey = kept(ToSortKey(ToKatakana(keys[k])));
        entries[k].headword = "headword";
        entries[k].partOfSpeech = "noun";
        entries[k].body = kept(std::string(bodySize, 'x'));
    }
    return entries;
}

void BM_SortEntries(benchmark::State &state)
{
    const std::vector<Entry> unsorted = hundredEntries(64);
    std::vector<Entry> entries;
    for (auto _ : state) {
        state.PauseTiming();
        entries = unsorted;
        state.ResumeTiming();
        SortEntries(entries);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SortEntries);

std::filesystem::path scratch(const char *name)
{
    return std::filesystem::temp_directory_path() / name;
}

void BM_ReadWordListFile(benchmark::State &state)
{
    const auto bodySize = static_cast<std::size_t>(state.range(0));
    const auto file = scratch("quolma-bench-read.txt");
    {
        std::ofstream out(file, std::ios::binary);
        for (const Entry &e : hundredEntries(0)) {
            out << '*' << e.reading << "#headword@noun\r\n";
            for (std::size_t written = 0; written < bodySize; written += 80)
                out << std::string(78, 'x') << "\r\n";
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWordListFile(file));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReadWordListFile)->Arg(1 << 10)->Arg(1 << 16)->Unit(benchmark::kMillisecond);

void BM_WritePage(benchmark::State &state)
{
    const WordList list(hundredEntries(static_cast<std::size_t>(state.range(0))), nullptr);
    const auto file = scratch("quolma-bench-write.html");
    for (auto _ : state)
        WritePage(file, list, TagSettings{});
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
    std::filesystem::remove(file);
}
BENCHMARK(BM_WritePage)->Arg(1 << 10)->Arg(1 << 16)->Unit(benchmark::kMillisecond);

} // namespace
