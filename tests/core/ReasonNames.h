/*
 * Turns a Reason into the spelling of its enumerator and lets GoogleTest print it that way.
 * ReasonName picks a string literal in a switch, so the pointer it returns stays valid for the
 * whole run and can sit in a test table as a plain const char *. PrintTo sends the same text to
 * the stream GoogleTest hands it, so a failed comparison of two reasons shows words. Tests also
 * compare these names with text that comes back from a child process, so the spellings are part of
 * what they check.
 */
#pragma once

#include "core/FileError.h"

#include <ostream>

// A reason by its name in the code, for the tests' reports: a child process
// sends its reason back as text, and a failed check names the reason it saw.
constexpr const char *ReasonName(Reason reason)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a Reason that has no case here.
    switch (reason) {
    case Reason::FileNotFound:
        return "FileNotFound";
    case Reason::FolderNotFound:
        return "FolderNotFound";
    case Reason::NoAccess:
        return "NoAccess";
    case Reason::ReadOnlyDisk:
        return "ReadOnlyDisk";
    case Reason::LinkLoop:
        return "LinkLoop";
    case Reason::OpenFailed:
        return "OpenFailed";
    case Reason::IsFolder:
        return "IsFolder";
    case Reason::NotAFile:
        return "NotAFile";
    case Reason::ReadFailed:
        return "ReadFailed";
    case Reason::DiskFull:
        return "DiskFull";
    case Reason::TooLarge:
        return "TooLarge";
    case Reason::WriteFailed:
        return "WriteFailed";
    case Reason::SameAsWordList:
        return "SameAsWordList";
    case Reason::NotAWordListFile:
        return "NotAWordListFile";
    case Reason::PipeSilent:
        return "PipeSilent";
    case Reason::NoEndInSight:
        return "NoEndInSight";
    case Reason::OutOfMemory:
        return "OutOfMemory";
    case Reason::NameTooLong:
        return "NameTooLong";
    case Reason::UntrustedLink:
        return "UntrustedLink";
    case Reason::OthersFileInSharedFolder:
        return "OthersFileInSharedFolder";
    case Reason::SharedFileWithOtherNames:
        return "SharedFileWithOtherNames";
    case Reason::OthersFileInGroupFolder:
        return "OthersFileInGroupFolder";
    case Reason::SharedFileWithOtherNamesInGroupFolder:
        return "SharedFileWithOtherNamesInGroupFolder";
    case Reason::ReplacedByLink:
        return "ReplacedByLink";
    case Reason::PageInUse:
        return "PageInUse";
    case Reason::WorkFileInUse:
        return "WorkFileInUse";
    case Reason::InputClosed:
        return "InputClosed";
    case Reason::OutputClosed:
        return "OutputClosed";
    case Reason::FileInUse:
        return "FileInUse";
    case Reason::TemplateNotFound:
        return "TemplateNotFound";
    case Reason::TemplateNotAFile:
        return "TemplateNotAFile";
    case Reason::TemplateTooLarge:
        return "TemplateTooLarge";
    case Reason::TemplateWithoutEntries:
        return "TemplateWithoutEntries";
    case Reason::TemplateEntriesTwice:
        return "TemplateEntriesTwice";
    case Reason::TemplateIsWordList:
        return "TemplateIsWordList";
    case Reason::TemplateIsPage:
        return "TemplateIsPage";
    case Reason::TemplateCharsetDiffers:
        return "TemplateCharsetDiffers";
    case Reason::TemplateCharsetUnknown:
        return "TemplateCharsetUnknown";
    case Reason::TemplateCharacterUnwritable:
        return "TemplateCharacterUnwritable";
    }
    // Reached by a value without a case. The ReasonList test casts the length of kAllReasons to a
    // Reason and expects this "?", so a named reason missing from the end of that list shows up
    // there.
    return "?";
}

// Inline, because more than one test file includes this header.
inline void PrintTo(Reason reason, std::ostream *out)
{
    *out << ReasonName(reason);
}
