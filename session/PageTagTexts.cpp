#include "session/PageTagTexts.h"

#include "text/SjisText.h"

UnwritableTag::UnwritableTag(std::string TagSettings::*tag, const QString &character)
    : std::runtime_error(UnwritableTagMessage(TagName(tag), character).toStdString()), tag_(tag),
      character_(character)
{
}

TagSettings EncodeTags(const PageTagTexts &tags, TextEncoding encoding)
{
    const struct {
        const QString &text;
        std::string TagSettings::*field;
    } parts[] = {
        {tags.readingOpen, &TagSettings::readingOpen},
        {tags.readingClose, &TagSettings::readingClose},
        {tags.headwordOpen, &TagSettings::headwordOpen},
        {tags.headwordClose, &TagSettings::headwordClose},
    };
    TagSettings settings;
    for (const auto &part : parts) {
        SjisBytes bytes = ToPageBytes(part.text, encoding);
        if (!bytes.ok())
            throw UnwritableTag(part.field, bytes.unencodable);
        settings.*part.field = std::move(bytes.bytes);
    }
    settings.omitReadings = tags.omitReadings;
    return settings;
}
