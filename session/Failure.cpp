#include "session/Failure.h"

#include "core/FileError.h"
#include "session/PageTagTexts.h"
#include "text/SjisText.h"

#include <new>

Failure Failure::From(const std::exception &failure)
{
    Failure facts;
    facts.message = QString::fromUtf8(failure.what());
    if (const auto *fileFailure = dynamic_cast<const FileError *>(&failure)) {
        facts.kind = Kind::File;
        facts.reason = fileFailure->reason();
        facts.file = fileFailure->file();
        facts.code = fileFailure->code();
    } else if (dynamic_cast<const std::bad_alloc *>(&failure)) {
        facts.kind = Kind::OutOfMemory;
        facts.message = QString::fromUtf8(reasons::kOutOfMemory);
    } else if (const auto *tag = dynamic_cast<const UnwritableTag *>(&failure)) {
        facts.kind = Kind::UnwritableTag;
        facts.tag = tag->tag();
        facts.character = tag->character();
    } else if (dynamic_cast<const UnwritableCharacter *>(&failure)) {
        facts.kind = Kind::UnwritableCharacter;
    }
    return facts;
}

bool Failure::isSameAsWordList() const
{
    return kind == Kind::File && reason == reasons::kSameAsWordList;
}

QString BoxText(const Failure &failure)
{
    if (failure.kind != Failure::Kind::File)
        return failure.message;
    return QString::fromUtf8(failure.reason) + u'\n' + QString::fromUtf8(DisplayName(failure.file));
}

QString StatusFileName(const Failure &failure)
{
    if (failure.kind != Failure::Kind::File)
        return {};
    const std::filesystem::path name = failure.file.filename();
    return QString::fromUtf8(DisplayName(name.empty() ? failure.file : name));
}

QString StatusText(const Failure &failure)
{
    if (failure.kind != Failure::Kind::File)
        return failure.message;
    return QString::fromUtf8(failure.reason) + QStringLiteral(": ") + StatusFileName(failure);
}

QString CommandLineText(const Failure &failure)
{
    if (failure.kind != Failure::Kind::File)
        return failure.message;
    return QString::fromUtf8(DisplayName(failure.file)) + QStringLiteral(": ") +
           QString::fromUtf8(failure.reason);
}
