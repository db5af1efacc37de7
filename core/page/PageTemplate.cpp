/*
 * Turns a user's HTML template into pieces of text between which a page's content is put.
 * ReadTemplateFile hands a file's bytes to ReadTemplate, which settles their encoding, looks up
 * the declared charset and makes sure of exactly one entries marker. The resulting TemplateText is
 * compared with the word list and the page by RefuseTemplateFile, and read by
 * PageEncodingWithTemplate, whose answer is the encoding to build a PageTemplate with. That class
 * converts the bytes if needed and records where its markers cut them. Failures the code here
 * detects are raised as FileError with a Reason, so no half-read template is returned.
 */
#include "core/page/PageTemplate.h"

#include "core/FileError.h"
#include "core/encoding/TextCrossing.h"
#include "core/encoding/Utf8Detector.h"
#include "core/files/FileDescriptor.h"
#include "core/files/ReadSource.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Changes ASCII letters only and ignores the locale, so bytes above 0x7F compare as they are.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from
    // `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool IsSpace(char c)
{
    // A fixed set of characters rather than std::isspace, which depends on the locale and is
    // undefined for negative char values.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The result is a view into `text`, so it lasts only as long as those bytes. Text of nothing but
// spaces gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The charset in a Content-Type value ("text/html; charset=UTF-8").
std::optional<std::string_view> CharsetInContentType(std::string_view content)
{
    constexpr std::string_view kCharset = "charset";
    // Written as a sum, not as size minus length, which would wrap around for a value shorter than
    // "charset". In "text/html; charset=UTF-8" the word is found at 11, the '=' at 18, and the
    // name is taken from 19 up to 24.
    for (std::size_t p = 0; p + kCharset.size() <= content.size(); ++p) {
        if (!SameIgnoringCase(content.substr(p, kCharset.size()), kCharset))
            continue;
        std::size_t q = p + kCharset.size();
        while (q < content.size() && IsSpace(content[q]))
            ++q;
        // The word without a '=' after it is no declaration, so the search goes on one character
        // further.
        if (q >= content.size() || content[q] != '=')
            continue;
        ++q;
        while (q < content.size() && IsSpace(content[q]))
            ++q;
        if (q < content.size() && (content[q] == '"' || content[q] == '\'')) {
            // The closing quote must be the same character as the opening one. Without it there is
            // no telling where the name ends, and nothing is returned.
            const std::size_t end = content.find(content[q], q + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            return content.substr(q + 1, end - q - 1);
        }
        std::size_t end = q;
        while (end < content.size() && content[end] != ';' && !IsSpace(content[end]))
            ++end;
        return content.substr(q, end - q);
    }
    return std::nullopt;
}

// The attributes of the tag whose name ends at `p`, up to its '>'; `p` ends
// past the tag.
struct MetaAttributes {
    // Views into the HTML. An attribute that stands without a value is held as an empty view,
    // which differs from one that is absent.
    std::optional<std::string_view> charset;
    std::optional<std::string_view> httpEquiv;
    std::optional<std::string_view> content;
};

// Each pass of the loop takes one attribute, or one space or '/', and always moves `p` on, so
// broken mark-up cannot hold it in place. `p` is left on the '>' or at the end of the text.
MetaAttributes ReadAttributes(std::string_view html, std::size_t &p)
{
    MetaAttributes found;
    while (p < html.size() && html[p] != '>') {
        if (IsSpace(html[p]) || html[p] == '/') {
            ++p;
            continue;
        }
        const std::size_t nameStart = p;
        while (p < html.size() && !IsSpace(html[p]) && html[p] != '=' && html[p] != '>' && html[p] != '/')
            ++p;
        const std::string_view name = html.substr(nameStart, p - nameStart);
        while (p < html.size() && IsSpace(html[p]))
            ++p;
        std::string_view value;
        if (p < html.size() && html[p] == '=') {
            ++p;
            while (p < html.size() && IsSpace(html[p]))
                ++p;
            if (p < html.size() && (html[p] == '"' || html[p] == '\'')) {
                const std::size_t end = html.find(html[p], p + 1);
                // An unclosed quote takes the rest of the text as its value, and `p` is held to
                // the text's size so that later substr calls stay in range.
                const std::size_t stop = end == std::string_view::npos ? html.size() : end;
                value = html.substr(p + 1, stop - p - 1);
                p = std::min(html.size(), stop + 1);
            } else {
                const std::size_t valueStart = p;
                // Unlike a name, an unquoted value may contain '/', so that content=text/html
                // stays whole.
                while (p < html.size() && !IsSpace(html[p]) && html[p] != '>')
                    ++p;
                value = html.substr(valueStart, p - valueStart);
            }
        }
        // The first of repeated attributes counts; later ones are read past but not kept.
        if (SameIgnoringCase(name, "charset") && !found.charset)
            found.charset = value;
        else if (SameIgnoringCase(name, "http-equiv") && !found.httpEquiv)
            found.httpEquiv = value;
        else if (SameIgnoringCase(name, "content") && !found.content)
            found.content = value;
    }
    return found;
}

// Counts without overlap, going on after each match. `marker` must not be empty, or the search
// would never advance.
std::size_t CountOf(std::string_view text, std::string_view marker)
{
    std::size_t count = 0;
    for (std::size_t p = text.find(marker); p != std::string_view::npos;
         p = text.find(marker, p + marker.size()))
        ++count;
    return count;
}

// `bytes` from UTF-8 to Shift_JIS; raises FileError, naming the first
// character Shift_JIS cannot hold (a byte that is no UTF-8 as U+FFFD).
std::string Utf8ToShiftJis(std::string_view bytes, const fs::path &file)
{
    EncodedText encoded = EncodeUtf8As(bytes, TextEncoding::ShiftJis);
    if (!encoded.ok())
        throw FileError(Reason::TemplateCharacterUnwritable, file, {},
                        {.charset = "",
                         .encoding = std::string(EncodingName(TextEncoding::ShiftJis)),
                         .character = encoded.unencodable});
    return std::move(encoded.bytes);
}

bool IsUtf8(std::string_view bytes)
{
    // A length of 0 means no valid character starts here; it must end the loop, since adding it
    // would not move `p`. Empty text counts as UTF-8.
    for (std::size_t p = 0; p < bytes.size();) {
        const std::size_t length = Utf8CharacterLength(bytes.substr(p));
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

} // namespace

std::optional<std::string> DeclaredCharset(std::string_view html)
{
    for (std::size_t p = html.find('<'); p != std::string_view::npos; p = html.find('<', p)) {
        if (html.substr(p, 4) == "<!--") {
            const std::size_t end = html.find("-->", p + 4);
            if (end == std::string_view::npos)
                return std::nullopt;
            // Continues after the comment, so a <meta> that is commented out declares nothing. A
            // comment that never closes hides the rest of the text.
            p = end + 3;
            continue;
        }
        ++p;
        // The character after "meta" must end the name, or a tag such as <metadata> would be taken
        // for it.
        if (!SameIgnoringCase(html.substr(p, 4), "meta") || p + 4 >= html.size() ||
            !(IsSpace(html[p + 4]) || html[p + 4] == '/'))
            continue;
        p += 4;
        const MetaAttributes meta = ReadAttributes(html, p);
        if (meta.charset)
            return std::string(Trimmed(*meta.charset));
        // A Content-Type without a charset does not end the search: a later <meta> may still
        // declare one.
        if (meta.httpEquiv && meta.content && SameIgnoringCase(Trimmed(*meta.httpEquiv), "content-type"))
            if (const std::optional<std::string_view> charset = CharsetInContentType(*meta.content))
                return std::string(Trimmed(*charset));
    }
    return std::nullopt;
}

std::optional<TextEncoding> EncodingOfCharset(std::string_view name)
{
    static constexpr std::array<std::string_view, 6> kUtf8 = {"utf-8",  "utf8",     "unicode-1-1-utf-8",
                                                              "utf-16", "utf-16le", "utf-16be"};
    static constexpr std::array<std::string_view, 9> kShiftJis = {"shift_jis",   "shift-jis", "sjis",
                                                                  "x-sjis",      "ms_kanji",  "csshiftjis",
                                                                  "windows-31j", "ms932",     "cp932"};
    const auto named = [&](std::string_view known) { return SameIgnoringCase(Trimmed(name), known); };
    if (std::any_of(kUtf8.begin(), kUtf8.end(), named))
        return TextEncoding::Utf8;
    if (std::any_of(kShiftJis.begin(), kShiftJis.end(), named))
        return TextEncoding::ShiftJis;
    return std::nullopt;
}

TemplateText ReadTemplate(std::string_view bytes, const fs::path &file)
{
    if (bytes.size() > kMostTemplateBytes)
        throw FileError(Reason::TemplateTooLarge, file);
    TemplateText text;
    text.file = file;
    if (const std::optional<ByteOrderMark> mark = FindByteOrderMark(bytes)) {
        text.marked = true;
        bytes.remove_prefix(mark->length);
        // UTF-16 has to become UTF-8 here, because the charset and marker searches below compare
        // single ASCII bytes.
        text.bytes =
            mark->encoding == TextEncoding::Utf16 ? Utf16ToUtf8(bytes, mark->bigEndian) : std::string(bytes);
        text.encoding = TextEncoding::Utf8;
    } else {
        text.bytes = bytes;
    }
    // The declaration is ASCII, alike in Shift_JIS and UTF-8 bytes.
    if (std::optional<std::string> declared = DeclaredCharset(text.bytes)) {
        text.declared = EncodingOfCharset(*declared);
        // An empty declaration is refused here too, as it matches no known name.
        if (!text.declared)
            throw FileError(Reason::TemplateCharsetUnknown, file, {},
                            {.charset = *declared, .encoding = "", .character = 0});
        text.declaredName = std::move(*declared);
    }
    if (!text.marked) {
        // As a word list's, unless the template declares UTF-8 and its bytes
        // are UTF-8: then a "©" is no pair of half-width kana.
        Utf8Detector detector;
        detector.feed(text.bytes);
        const bool utf8 = detector.saysUtf8() || (text.declared == TextEncoding::Utf8 && IsUtf8(text.bytes));
        text.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
    }
    // No byte of a Shift_JIS character is '<', so a marker found is a marker.
    switch (CountOf(text.bytes, kEntriesMarker)) {
    case 0:
        throw FileError(Reason::TemplateWithoutEntries, file);
    case 1:
        break;
    default:
        throw FileError(Reason::TemplateEntriesTwice, file);
    }
    return text;
}

TemplateText ReadTemplateFile(const fs::path &file)
{
    errno = 0;
    const FileDescriptor descriptor(read_source::Open(file));
    // errno is copied before any further call can change it.
    if (const int error = errno; descriptor.get() < 0) {
        Reason reason = ReasonForOpenError(error, file);
        if (reason == Reason::FileNotFound)
            reason = Reason::TemplateNotFound;
        else if (error == ENXIO || reason == Reason::IsFolder)
            reason = Reason::TemplateNotAFile;
        throw FileError(reason, file);
    }
    read_source::Status status;
    if (!read_source::StatusOf(descriptor.get(), status))
        throw FileError(Reason::ReadFailed, file);
    if (!status.regular) // a pipe or a device may never end
        throw FileError(Reason::TemplateNotAFile, file);
    // Refuses a large file before the buffer is filled; the size may still change, so ReadTemplate
    // checks the bytes actually read.
    if (status.size > kMostTemplateBytes)
        throw FileError(Reason::TemplateTooLarge, file);
    read_source::ReadBlocking(descriptor.get());
    // One byte past the most, to tell a file that grew since it was looked at.
    std::string bytes(kMostTemplateBytes + 1, '\0');
    std::size_t filled = 0;
    // A read may give fewer bytes than asked for, so reading goes on until the end of the file or
    // a full buffer. A full buffer is one byte over the limit, which ReadTemplate refuses.
    while (filled < bytes.size()) {
        const long long count =
            read_source::ReadSome(descriptor.get(), std::span<char>(bytes).subspan(filled));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(Reason::ReadFailed, file);
        }
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    TemplateText text = ReadTemplate(bytes, file);
    // Taken from the open descriptor, so it belongs to the file that was read even if the path has
    // come to name another.
    text.identity = IdentityOfOpenFile(descriptor.get());
    return text;
}

void RefuseTemplateFile(const TemplateText &pageTemplate, const WordList &list, const fs::path &page)
{
    const FileIdentity &identity = pageTemplate.identity;
    const WordListSource &source = list.source();
    std::error_code ec;
    // The identity also catches a file reached by another path; the path comparison serves where
    // an identity is not known. An error in fs::equivalent, such as for a page that does not exist
    // yet, counts as "not the same".
    if ((identity.known && source.identity.known && identity == source.identity) ||
        (!source.path.empty() && fs::equivalent(pageTemplate.file, source.path, ec)))
        throw FileError(Reason::TemplateIsWordList, pageTemplate.file);
    if (page.empty())
        return;
    if ((identity.known && IdentityOf(page) == identity) || fs::equivalent(pageTemplate.file, page, ec))
        throw FileError(Reason::TemplateIsPage, pageTemplate.file);
}

TextEncoding PageEncodingWithTemplate(const TemplateText &pageTemplate, std::optional<TextEncoding> chosen,
                                      TextEncoding listEncoding)
{
    if (!pageTemplate.declared)
        return chosen.value_or(listEncoding);
    // Only an explicit choice can conflict. With a template declaring Shift_JIS, a UTF-8 list and
    // no choice, the page is simply Shift_JIS.
    if (chosen && *chosen != *pageTemplate.declared)
        throw FileError(Reason::TemplateCharsetDiffers, pageTemplate.file, {},
                        {.charset = pageTemplate.declaredName,
                         .encoding = std::string(EncodingName(*chosen)),
                         .character = 0});
    return *pageTemplate.declared;
}

PageTemplate::PageTemplate(const TemplateText &pageTemplate, TextEncoding encoding) : encoding_(encoding)
{
    std::string bytes;
    if (encoding == pageTemplate.encoding)
        bytes = pageTemplate.bytes;
    else if (encoding == TextEncoding::ShiftJis)
        bytes = Utf8ToShiftJis(pageTemplate.bytes, pageTemplate.file);
    else
        bytes = ShiftJisToUtf8(pageTemplate.bytes);
    // Added before the cuts are made, so their offsets count it and the first part carries it.
    if (pageTemplate.marked && encoding != TextEncoding::ShiftJis)
        bytes.insert(0, kUtf8Mark);

    // Each marker's text must begin with kMarkerStart, or the search below would never stop at it.
    constexpr std::array<std::pair<std::string_view, Marker>, 4> kMarkers = {
        {{kEntriesMarker, Marker::Entries},
         {kIndexMarker, Marker::Index},
         {kCountMarker, Marker::Count},
         {kTitleMarker, Marker::Title}}};
    constexpr std::string_view kMarkerStart = "<!--quolma:";
    std::size_t from = 0;
    std::size_t p = bytes.find(kMarkerStart);
    // For "a<!--quolma:count-->b" the marker is found at 1 and is 19 bytes long: the first cut is
    // at 0 with size 1 and Count, the last at 20 with size 1 and None. A comment with an unknown
    // name moves only `next`, not `from`, and so stays in the text.
    while (p != std::string::npos) {
        std::size_t next = p + 1;
        for (const auto &[text, marker] : kMarkers) {
            if (std::string_view(bytes).substr(p, text.size()) == text) {
                cuts_.push_back({from, p - from, marker});
                from = next = p + text.size();
                break;
            }
        }
        p = bytes.find(kMarkerStart, next);
    }
    // Added even when no text is left, so the list of cuts always ends with None.
    cuts_.push_back({from, bytes.size() - from, Marker::None});
    // The cuts hold offsets, not views, because moving a string may move its characters. The bytes
    // are constant from here on, which lets copies share them.
    bytes_ = std::make_shared<const std::string>(std::move(bytes));
}

std::vector<PageTemplate::Part> PageTemplate::parts() const
{
    std::vector<Part> parts;
    parts.reserve(cuts_.size());
    for (const Cut &cut : cuts_)
        parts.push_back({std::string_view(*bytes_).substr(cut.at, cut.size), cut.marker});
    return parts;
}
