/*
 * Turns the built-in tags into Shift_JIS bytes and maps each tag to its field, so that callers can
 * loop over tags.
 */
#include "core/page/TagSettings.h"

#include "core/encoding/TextCrossing.h"

std::string DefaultTagBytes(PageTag tag)
{
    return EncodeUtf8As(kDefaultPageTags[static_cast<std::size_t>(tag)], TextEncoding::ShiftJis).bytes;
}

std::string &TagSettings::operator[](PageTag tag)
{
    // The cast is allowed because this object is not const here.
    return const_cast<std::string &>(std::as_const(*this)[tag]);
}

const std::string &TagSettings::operator[](PageTag tag) const
{
    switch (tag) {
    case PageTag::ReadingOpen:
        return readingOpen;
    case PageTag::ReadingClose:
        return readingClose;
    case PageTag::HeadwordOpen:
        return headwordOpen;
    case PageTag::HeadwordClose:
        break;
    }
    return headwordClose;
}
