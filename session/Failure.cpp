/*
 * Turns a caught exception into a Failure, plain facts that can be kept after the exception is
 * gone, and words those facts for the user. From sorts the exception by its type. The text
 * functions then take one of two ways: a failure about a file is rebuilt as a FileError and worded
 * by the core, and the others show the message taken from the exception.
 */
#include "session/Failure.h"

#include "core/FileError.h"
#include "core/encoding/TextCrossing.h"
#include "core/pipeline/PagePreparation.h"
#include "core/words/Wording.h"

#include <new>

namespace {
bool NamesAFile(const Failure &failure)
{
    return failure.kind == Failure::Kind::File || failure.kind == Failure::Kind::SameAsWordList;
}

// The failure as the core's own type again, for its words.
FileError AsFileError(const Failure &failure)
{
    return FileError(failure.reason, failure.file, failure.code, failure.detail);
}
} // namespace

Failure Failure::From(const std::exception &failure)
{
    Failure facts;
    // Set before the type is known, so an exception that fits no branch below still has its words,
    // under Kind::Other.
    facts.message = QString::fromUtf8(failure.what());
    if (const auto *fileFailure = dynamic_cast<const FileError *>(&failure)) {
        facts.kind =
            dynamic_cast<const WordListItselfRefused *>(&failure) ? Kind::SameAsWordList : Kind::File;
        facts.reason = fileFailure->reason();
        facts.file = fileFailure->file();
        facts.code = fileFailure->code();
        facts.detail = fileFailure->detail();
    } else if (dynamic_cast<const std::bad_alloc *>(&failure)) {
        // Starts over with the core's own error for this case, so the facts gathered so far, with
        // bad_alloc's bare message, are dropped.
        return From(OutOfMemory());
    } else if (const auto *tag = dynamic_cast<const UnwritableTag *>(&failure)) {
        facts.kind = Kind::UnwritableTag;
        facts.tag = tag->tag();
        facts.character = QString::fromStdString(Utf8Of(tag->character()));
    } else if (const auto *title = dynamic_cast<const UnwritableTitle *>(&failure)) {
        facts.kind = Kind::UnwritableTag; // the title, typed as a tag is: no tag named
        facts.character = QString::fromStdString(Utf8Of(title->character()));
    } else if (const auto *character = dynamic_cast<const UnwritableCharacter *>(&failure)) {
        facts.kind = Kind::UnwritableCharacter;
        facts.character = QString::fromStdString(Utf8Of(character->character()));
    }
    return facts;
}

QString BoxText(const Failure &failure)
{
    // The inner call takes a FileError and so reaches the core's function of the same name, not
    // this one again; the three functions below work alike.
    return NamesAFile(failure) ? QString::fromStdString(BoxText(AsFileError(failure))) : failure.message;
}

QString StatusFileName(const Failure &failure)
{
    return NamesAFile(failure) ? QString::fromStdString(StatusFileName(AsFileError(failure))) : QString();
}

QString StatusText(const Failure &failure)
{
    return NamesAFile(failure) ? QString::fromStdString(StatusText(AsFileError(failure))) : failure.message;
}

QString CommandLineText(const Failure &failure)
{
    return NamesAFile(failure) ? QString::fromStdString(CommandLineText(AsFileError(failure)))
                               : failure.message;
}
