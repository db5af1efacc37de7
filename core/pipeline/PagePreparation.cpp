/*
 * Gets a word list's surroundings ready for the page writer: the encoding is settled first, then
 * the tags, the title and the template are turned into bytes of it. A character that the encoding
 * cannot hold ends the work with an exception naming it. Entries are converted either all at once
 * into a new list or one at a time into reused buffers; a prepared page carries none of them, only
 * a pointer to its list.
 */
#include "core/pipeline/PagePreparation.h"

#include "core/FileError.h"
#include "core/encoding/TextCrossing.h"
#include "core/words/Wording.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

UnwritableTag::UnwritableTag(PageTag tag, char32_t character)
    : std::runtime_error(UnwritableTagText(tag, character)), tag_(tag), character_(character)
{
}

UnwritableTitle::UnwritableTitle(char32_t character)
    : std::runtime_error(UnwritableTitleText(character)), character_(character)
{
}

UnwritableCharacter::UnwritableCharacter(char32_t character)
    : std::runtime_error(UnwritableCharacterText(character)), character_(character)
{
}

TextEncoding PageEncodingFor(const WordList &list, std::optional<TextEncoding> chosen)
{
    return chosen.value_or(list.bytesEncoding());
}

TagSettings EncodeTags(const PageTags &tags, bool omitReadings, TextEncoding encoding)
{
    // These start as Shift_JIS defaults whatever `encoding` is, so the loop has to replace them
    // before the page uses them.
    TagSettings settings;
    for (PageTag tag : kPageTags) {
        EncodedText bytes = EncodeUtf8As(tags[tag], encoding);
        if (!bytes.ok())
            throw UnwritableTag(tag, bytes.unencodable);
        settings[tag] = std::move(bytes.bytes);
    }
    settings.omitReadings = omitReadings;
    return settings;
}

std::string EncodeTitle(std::string_view title, TextEncoding encoding)
{
    std::string escaped;
    escaped.reserve(title.size());
    // Going byte by byte is sound in UTF-8, where the bytes of a longer character are all 0x80 or
    // above and match no case here. The title `A&B` grows from 3 bytes to 7.
    for (char c : title) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    EncodedText bytes = EncodeUtf8As(escaped, encoding);
    if (!bytes.ok())
        throw UnwritableTitle(bytes.unencodable);
    return std::move(bytes.bytes);
}

namespace {
// The bytes a converted list's entries view.
struct ConvertedBytes {
    // A deque leaves its strings in place as it grows; a vector would move them, and views into
    // short strings would dangle.
    std::deque<std::string> texts;
};
} // namespace

WordList ConvertWordList(const WordList &list, TextEncoding encoding)
{
    if (list.bytesEncoding() == encoding)
        return list;
    // Shared with the list returned, so that the bytes last as long as its views need them.
    const auto bytes = std::make_shared<ConvertedBytes>();
    const auto convert = [&](std::string_view field) -> std::string_view {
        EncodedText converted = EncodeUtf8As(ListBytesToUtf8(field, list.bytesEncoding()), encoding);
        if (!converted.ok())
            throw UnwritableCharacter(converted.unencodable);
        return bytes->texts.emplace_back(std::move(converted.bytes));
    };
    std::vector<Entry> entries;
    std::vector<std::string_view> order;
    entries.reserve(list.size());
    order.reserve(list.size());
    for (const Entry &e : list.entries()) {
        // The page shows no sort key, so none is carried over.
        entries.push_back(
            {convert(e.reading), {}, convert(e.headword), convert(e.partOfSpeech), convert(e.body)});
        order.push_back({}); // equal keys: the list's order stays as it is
    }
    return WordList(std::move(entries), std::move(order), bytes, list.source(),
                    {list.notices().begin(), list.notices().end()}, encoding);
}

namespace {
bool IsAscii(std::string_view bytes)
{
    // Where char is signed, 0x83 reads as -125 and would pass for ASCII without the cast.
    for (char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    return true;
}
} // namespace

ConvertedEntries::ConvertedEntries(const WordList &list, TextEncoding encoding)
    : list_(list), encoding_(encoding)
{
}

// The result views either the list's own bytes or `buffer`, so a converted field lasts only until
// that buffer is filled again.
std::string_view ConvertedEntries::convert(std::string_view field, std::string &buffer)
{
    // Both encodings write ASCII as it stands, and many fields are nothing else.
    if (IsAscii(field))
        return field;
    if (const std::optional<char32_t> refused =
            ConvertListBytes(field, list_.bytesEncoding(), encoding_, buffer))
        throw UnwritableCharacter(*refused);
    return buffer;
}

Entry ConvertedEntries::entry(std::size_t k)
{
    const Entry e = list_.entry(k);
    // Each field has its own buffer because the four views must hold together in one entry.
    return {convert(e.reading, buffers_[0]),
            {},
            convert(e.headword, buffers_[1]),
            convert(e.partOfSpeech, buffers_[2]),
            convert(e.body, buffers_[3])};
}

std::size_t ConvertedEntries::heldBytes() const
{
    // Capacity, not size, is counted: a buffer keeps its room when a shorter field follows.
    std::size_t held = 0;
    for (const std::string &buffer : buffers_)
        held += buffer.capacity();
    return held;
}

void CheckConvertible(const WordList &list, TextEncoding encoding)
{
    if (list.bytesEncoding() == encoding)
        return;
    ConvertedEntries entries(list, encoding);
    // The entry is dropped; only the exception it may raise matters.
    for (std::size_t k = 0; k < entries.size(); ++k)
        entries.entry(k);
}

PreparedPage PreparePage(const WordList &list, const PageChoices &choices, const std::filesystem::path &page)
{
    std::optional<TemplateText> pageTemplate;
    if (!choices.pageTemplate.empty()) {
        // Read before anything is encoded, since the template has a say in the encoding below.
        pageTemplate = ReadTemplateFile(choices.pageTemplate);
        RefuseTemplateFile(*pageTemplate, list, page);
    }
    const TextEncoding encoding =
        pageTemplate ? PageEncodingWithTemplate(*pageTemplate, choices.pageEncoding, list.bytesEncoding())
                     : PageEncodingFor(list, choices.pageEncoding);
    // Braces evaluate in order, so a bad tag is reported before a bad title.
    PreparedPage prepared{&list,
                          encoding,
                          EncodeTags(choices.tags, choices.omitReadings, encoding),
                          std::nullopt,
                          EncodeTitle(choices.title, encoding),
                          choices.kanaIndex};
    if (pageTemplate) {
        try {
            prepared.frame.emplace(*pageTemplate, encoding);
        } catch (const FileError &) {
            CheckConvertible(list, encoding); // the list's character is named first, as it always was
            // Reached only when the whole list converts; the template's own error then goes on to
            // the caller.
            throw;
        }
    }
    return prepared;
}
