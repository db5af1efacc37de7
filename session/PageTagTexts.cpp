/*
 * Carries the tags between the windows' QString and the core's UTF-8 strings. PageTags has no
 * place for omitReadings, so it is dropped one way and passed separately the other.
 */
#include "session/PageTagTexts.h"

PageTags PageTagsOf(const PageTagTexts &texts)
{
    PageTags tags;
    tags[PageTag::ReadingOpen] = texts.readingOpen.toStdString();
    tags[PageTag::ReadingClose] = texts.readingClose.toStdString();
    tags[PageTag::HeadwordOpen] = texts.headwordOpen.toStdString();
    tags[PageTag::HeadwordClose] = texts.headwordClose.toStdString();
    return tags;
}

PageTagTexts PageTagTextsOf(const PageTags &tags, bool omitReadings)
{
    // Filled by position: the order must match PageTagTexts's fields.
    return {QString::fromStdString(tags[PageTag::ReadingOpen]),
            QString::fromStdString(tags[PageTag::ReadingClose]),
            QString::fromStdString(tags[PageTag::HeadwordOpen]),
            QString::fromStdString(tags[PageTag::HeadwordClose]), omitReadings};
}
